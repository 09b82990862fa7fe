// Base of the game's data tables. Init() runs once after a table has been read from the
// packed tables resource; only tables that derive values from their rows override it.
#pragma once

class TableBase {
public:
    virtual ~TableBase() = default;
    virtual void Init() {}
};
