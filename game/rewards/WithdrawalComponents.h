// The withdrawal screens, the statistics block and their openers, registered by template name.
#pragma once

void RegisterWithdrawalComponents();
