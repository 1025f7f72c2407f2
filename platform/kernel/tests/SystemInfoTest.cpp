/*
 * Checks that the user language ID comes from the first of LC_ALL, LC_MESSAGES and LANG that is
 * set, with 1033 when no locale is recognised.
 */
#include <gtest/gtest.h>

#include "platform/kernel/Kernel.h"
#include "platform/testing/TestEnv.h"

namespace {

using zn::testing::ScopedEnv;

TEST(KernelSystemInfo, UserLanguageFollowsTheFirstLocaleVariableSet) {
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        WORD expected;
    };
    // An empty value is passed over. For example, with LC_ALL empty and LC_MESSAGES "zh_TW.UTF-8",
    // the result is 2052 and LANG "de_DE" is ignored. "ja_JP", "C", "POSIX" and all-empty fall
    // back to 1033.
    const Case cases[] = {
        {"zh_CN.UTF-8", "", "", 2052},     {"en_GB.UTF-8", "", "", 2057}, {"en_US.UTF-8", "", "", 1033},
        {"de_DE.UTF-8", "", "", 1031},     {"fr_FR", "", "", 1036},       {"C", "", "", 1033},
        {"POSIX", "", "", 1033},           {"ja_JP.UTF-8", "", "", 1033}, {"", "zh_TW.UTF-8", "de_DE", 2052},
        {"", "", "fr_CA.UTF-8", 1036},     {"", "", "", 1033},
    };
    for (const Case& c : cases) {
        ScopedEnv all("LC_ALL", c.lc_all);
        ScopedEnv messages("LC_MESSAGES", c.lc_messages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(GetUserDefaultLangID(), c.expected) << c.lc_all << " / " << c.lc_messages << " / " << c.lang;
    }
}

}  // namespace
