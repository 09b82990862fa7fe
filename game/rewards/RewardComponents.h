// The reward panels and the task rows, registered by their template names, with the openers
// that make their arguments from a word (for the automation port, tours and template checks).
#pragma once

void RegisterRewardComponents();
