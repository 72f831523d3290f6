/*
 * Compares the text LinkErrorMessage builds for a table of failures, each in English and in
 * Japanese. One ApplicationState serves all cases: it supplies the port name and the language,
 * which is switched before each call.
 */
#include "common/ApplicationState.h"
#include "link/LinkFailure.h"

#include <gtest/gtest.h>

using namespace tarvelo;

namespace {

// The failure is filled by position: its kind, the answer that was due, the bytes that came and
// the system's reason for a failed opening. A kind leaves the parts it doesn't use empty.
struct MessageCase {
    LinkFailure failure;
    const char* english;
    const char* japanese;
};

}  // namespace

// The message keeps the string table's "RS232C ERROR." as its first line and names the port and
// the cause on the second, in the user's language; what the instrument sent is shown with its
// control characters visible and cut short, since RSErr.log has all of it.
TEST(LinkFailure, TheMessageNamesThePortAndTheCauseInEitherLanguage)
{
    using Kind = LinkFailure::Kind;
    // Received text is cut after 40 characters and "..." is added: the damaged line ends after its
    // sixth single "0", so its CR LF and the 01 byte are not shown. Shorter text stays whole, with
    // CR, LF and 7f written as <CR>, <LF> and <7f>. Kind::None gives the first line alone.
    const MessageCase cases[] = {
        {{Kind::None, {}, {}, {}}, "RS232C ERROR.", "通信エラー"},
        {{Kind::NoAnswer, "AP", {}, {}},
         "RS232C ERROR.\nCOM3: no answer \"AP\" from the instrument in time.",
         "通信エラー\nCOM3: 本体から時間内に「AP」の応答がありませんでした。"},
        {{Kind::UnexpectedAnswer, "AE", "AE#?", {}},
         "RS232C ERROR.\nCOM3: the instrument answered \"AE#?\" where \"AE\" was due.",
         "通信エラー\nCOM3: 「AE」の応答の代わりに「AE#?」を受信しました。"},
        {{Kind::DamagedLine, {}, "13:45:10;0000010;000.012;1.2;0;0;0;0;0;0;0;0;0;0;0\r\n\x01", {}},
         "RS232C ERROR.\nCOM3: a damaged line came from the instrument: "
         "\"13:45:10;0000010;000.012;1.2;0;0;0;0;0;0...\"",
         "通信エラー\nCOM3: 本体から壊れた行を受信しました:「13:45:10;0000010;000.012;1.2;0;0;0;0;0;0...」"},
        {{Kind::LineStopped, {}, "AH\r\n03\x7f", {}},
         "RS232C ERROR.\nCOM3: the instrument fell silent before the line was whole: \"AH<CR><LF>03<7f>\"",
         "通信エラー\nCOM3: 行の途中で本体からの送信が途絶えました:「AH<CR><LF>03<7f>」"},
        {{Kind::PortLost, {}, {}, {}},
         "RS232C ERROR.\nCOM3: the port was lost (adapter unplugged or cable pulled).",
         "通信エラー\nCOM3: ポートが失われました（アダプタまたはケーブルが外れました）。"},
        {{Kind::CannotOpen, {}, {}, QStringLiteral("Permission denied")},
         "RS232C ERROR.\nCOM3 cannot be opened: Permission denied",
         "通信エラー\nCOM3 を開けません: Permission denied"},
        {{Kind::PortNotOpen, {}, {}, {}},
         "RS232C ERROR.\nCOM3: the port is not open.",
         "通信エラー\nCOM3: ポートが開いていません。"},
        {{Kind::RefusedCommand, {}, {}, {}},
         "RS232C ERROR.\nCOM3: a command with control characters was not sent.",
         "通信エラー\nCOM3: 制御文字を含むコマンドは送信しませんでした。"},
    };
    ApplicationState state;
    state.RsPort = QStringLiteral("COM3");
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.english);
        // Set anew for each case, since the case before left the state in Japanese.
        state.SystemLanguageName = QStringLiteral("English");
        EXPECT_EQ(LinkErrorMessage(state, c.failure), QString::fromUtf8(c.english));
        state.SystemLanguageName = QStringLiteral("Japanese");
        EXPECT_EQ(LinkErrorMessage(state, c.failure), QString::fromUtf8(c.japanese));
    }
}
