// The settings that switch every chat alert target on and point it at the fakes of
// FakeChatServices, for the tests that send alerts through the settings (in process or through
// the CLI's --set).
#pragma once
#include "support/FakeChatServices.h"

#include <string>
#include <utility>
#include <vector>

namespace regsniper::test {

// Key and value of each setting, with these signing secrets; a retry pause of 1 ms.
std::vector<std::pair<std::string, std::string>>
ChatAlertSettings(const FakeChatServices& fake, const std::string& dingTalkSecret,
                  const std::string& feishuSecret);

} // namespace regsniper::test
