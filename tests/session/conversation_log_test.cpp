// SPDX-License-Identifier: GPL-3.0-or-later
// The log of the conversation: which messages it takes, and its bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QLoggingCategory>

#include "protocol/protocol_log.h"
#include "session/conversation_log.h"
#include "session/session_log.h"

namespace quellon {
namespace {

// Checks that ConversationLog passes on debug messages of the protocol and session categories only
// during its lifetime, one line each, and that BoundedLog keeps the beginning and end of a long
// text. This category lets info messages through, so its message is kept out of the lines by the
// log's choice of categories and not by a disabled level.
Q_LOGGING_CATEGORY(OtherLog, "elsewhere", QtInfoMsg)

TEST(ConversationLog, TakesTheLayersDebugMessagesOnlyWhileItLives) {
    qCDebug(ProtocolLog, "before");
    std::vector<std::string> lines;
    {
        const ConversationLog log([&lines](std::string_view line) { lines.emplace_back(line); });
        qCDebug(ProtocolLog, "request  30 31");
        qCDebug(SessionLog, "a line\nthat tries to be two");
        qCInfo(OtherLog, "not the conversation (shown where messages go)");
    }
    qCDebug(ProtocolLog, "after");
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find(" protocol request  30 31\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" session  a line that tries to be two\n"), std::string::npos)
        << lines[1];
    EXPECT_FALSE(ProtocolLog().isDebugEnabled());
}

TEST(BoundedLog, KeepsItsFirstAndLatestLinesAndSaysHowManyItLeftOut) {
    // Each early line takes 7 bytes, so two fit in the first 20 and a third would need 21. The
    // size check below allows another 30 bytes for the note about omitted lines.
    BoundedLog log(20, 30);
    for (int i = 0; i < 100; ++i) {
        log.Add("line " + std::to_string(i) + "\n");
    }
    const std::string text = log.Text();
    EXPECT_EQ(text.rfind("line 0\nline 1\n[", 0), 0U) << text;
    EXPECT_NE(text.find(" lines left out]\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 8), "line 99\n") << text;
    EXPECT_LE(text.size(), 20U + 30U + 30U);

    BoundedLog small(100, 100);
    small.Add("only line\n");
    EXPECT_EQ(small.Text(), "only line\n");
}

}  // namespace
}  // namespace quellon
