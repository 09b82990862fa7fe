/*
 * Fills the label on its own node once, at start; without one it logs the node's name and Id and
 * changes nothing.
 */
#include "game/ui/TextUtil.h"

#include "game/tables/TableManager.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"

void TextUtil::Start() {
    auto* label = GetComponent<engine::Label>();
    if (!label) {
        engine::Log::Error("TextUtil: " + GetNode()->Name() + " has no label to show text " +
                           std::to_string(Id) + " in");
        return;
    }
    label->SetText(TableManager::GetTextById(Id));
}
