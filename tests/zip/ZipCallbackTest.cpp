// The component's side of the library callback, driven with callback records as a
// library fills them: events fired with their arguments, answers written back.
#include <cstring>

#include "ZipComponentFixture.h"
#include "zip/PasswordDlg.h"
#include "ziplibs/ZipAbi.h"

namespace ziptest {
namespace {

using namespace zipabi;

// The user types text into the password dialog and presses OK.
fw::BoxAnswer Typed(const std::string& text) {
    // The text is captured by value because the answer is queued and used after this call has
    // returned. ASSERT_NE leaves only the lambda, so a form of another type records a failure and
    // PwdEdit is not touched.
    return fw::BoxAnswer::Form(mrOk, [text](TCustomForm* form) {
        auto* dialog = dynamic_cast<TPasswordDlg*>(form);
        ASSERT_NE(dialog, nullptr);
        dialog->PwdEdit->SetText(text.c_str());
    });
}

// Plays the library's part: Send fills a record, hands it to the component and leaves it in rec,
// where a test reads the answers written back.
class ZipCallback : public ZipComponent {
protected:
    ZCallBackStruct rec{};
    // Returns the callback's own result, where true asks the library to stop. The fromPack flag
    // tells the component whether it is adding or extracting, which matters for passwords.
    bool Send(int action, std::int32_t arg1, std::int64_t arg2, const std::string& text, bool fromPack = false) {
        // Starting from a zeroed record keeps answers of an earlier call from passing for new
        // ones.
        rec = ZCallBackStruct{};
        // ZCallback is called without an object, so the record has to carry the component. The
        // pointer is borrowed; the fixture keeps ownership.
        rec.Caller = zip.get();
        rec.IsOperationZip = fromPack ? 1 : 0;
        rec.ActionCode = action;
        rec.Arg1 = arg1;
        rec.Arg2 = arg2;
        // At most size minus one bytes are copied, so the last byte stays zero from the reset and
        // a longer text is cut but still terminated.
        std::strncpy(rec.Text, text.c_str(), sizeof rec.Text - 1);
        return TZipArchiver::ZCallback(&rec);
    }
};

TEST_F(ZipCallback, ProgressReportsBecomeProgressEvents) {
    struct Seen {
        ProgressType type;
        std::string name;
        std::int64_t size;
    };
    std::vector<Seen> seen;
    zip->OnProgress = [&](TObject*, ProgressType t, AnsiString name, std::int64_t size) {
        seen.push_back({t, name.str(), size});
    };
    // The name arrives with forward slashes and a trailing space, CR and LF. The event must show
    // backslashes and no trailing blanks.
    EXPECT_FALSE(Send(kActionNewFile, 0, 340856, "runs/red/vandorzip.diz \r\n"));
    Send(kActionBytesDone, 0, 65536, "");
    Send(kActionEndOfOperation, 0, 0, "");
    Send(kActionTotalFiles, 0, 3, "");
    // 5000000000 is above the 32-bit limit of 4294967295, so this fails if the size is narrowed
    // anywhere between Arg2 and the event.
    Send(kActionTotalBytes, 0, 5000000000LL, "");
    // Stops the test here when events are missing, since the lines below index seen directly.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].type, NewFile);
    EXPECT_EQ(seen[0].name, "runs\\red\\vandorzip.diz");
    EXPECT_EQ(seen[0].size, 340856);
    EXPECT_EQ(seen[1].type, ProgressUpdate);
    EXPECT_EQ(seen[1].size, 65536);
    EXPECT_EQ(seen[2].type, EndOfBatch);
    EXPECT_EQ(seen[3].type, TotalFiles2Process);
    EXPECT_EQ(seen[4].type, TotalSize2Process);
    EXPECT_EQ(seen[4].size, 5000000000LL);
}

TEST_F(ZipCallback, MessagesSetTheErrorCodes) {
    // 0x0203 shows the two views of one code: FullErrCode keeps the whole value, ErrCode only the
    // low byte, 3.
    Send(kActionMessage, 0x0203, 0, "archive damaged");
    EXPECT_EQ(zip->ErrCode(), 3);
    EXPECT_EQ(zip->FullErrCode(), 0x0203);
    EXPECT_EQ(zip->Message(), "archive damaged");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 0x0203);
    Send(kActionMessage, 0xFF, 0, "");
    EXPECT_EQ(zip->ErrCode(), -1);  // the low byte, sign-extended
    // Paths in a library's message keep the system's spelling.
    Send(kActionMessage, 0x0206, 0, "cannot write /tmp/w\xC3\xB6rk/a.zip: No space left on device\n");
    // The UTF-8 pair C3 B6 becomes the single byte F6 and the final newline goes, but the slashes
    // stay as they are, unlike in progress names.
    EXPECT_EQ(zip->Message(), "cannot write /tmp/w\xF6rk/a.zip: No space left on device");
    EXPECT_EQ(messages.back().text, zip->Message());
}

TEST_F(ZipCallback, NewNameIsWrittenBackOnlyWhenChanged) {
    std::string received;
    // 7 serves as a marker: a handler's change is answered with 1, so a 7 left in Arg1 shows that
    // the component did not write there.
    Send(kActionNewName, 7, 0, "dir/old.txt");
    EXPECT_EQ(rec.Arg1, 7);  // no handler: nothing written
    zip->OnSetNewName = [&](TObject*, AnsiString& name, bool& changed) {
        received = name.str();
        name = AnsiString(std::string(600, 'n'));
        changed = true;
    };
    Send(kActionNewName, 0, 0, "dir/old.txt");
    EXPECT_EQ(received, "dir/old.txt");  // the raw name, slashes unchanged
    EXPECT_EQ(rec.Arg1, 1);
    // The handler's 600 characters are cut to 512 on the way back into the record.
    EXPECT_EQ(std::string(rec.Text), std::string(512, 'n'));
}

TEST_F(ZipCallback, CrcErrorAnswers) {
    // Arg1 carries the CRC found and Arg2 the one expected; different values make a swap visible.
    // The answer comes back in Arg1: 2 without a handler, 1 to extract, 0 not to.
    Send(kActionCrcError, 0x1111, 0x2222, "f.txt");
    EXPECT_EQ(rec.Arg1, 2);  // nobody answered
    unsigned found = 0, expected = 0;
    // Captured by reference, so changing it further down changes the answer of the handler already
    // installed.
    bool keep = true;
    zip->OnCRC32Error = [&](TObject*, AnsiString, unsigned f, unsigned e, bool& doExtract) {
        found = f;
        expected = e;
        doExtract = keep;
    };
    Send(kActionCrcError, 0x1111, 0x2222, "f.txt");
    EXPECT_EQ(rec.Arg1, 1);
    EXPECT_EQ(found, 0x1111u);
    EXPECT_EQ(expected, 0x2222u);
    keep = false;
    Send(kActionCrcError, 0x1111, 0x2222, "f.txt");
    EXPECT_EQ(rec.Arg1, 0);
}

TEST_F(ZipCallback, OverwriteAndSkipReports) {
    // Arg1 packs two values: 0x10005 is 0x10000, which marks the file as older, plus the directory
    // index 5. Arg2 holds the overwrite answer in both directions.
    Send(kActionFileExists, 0x10005, 1, "f.txt");
    EXPECT_EQ(rec.Arg2, 1);  // untouched without a handler
    bool older = false;
    int index = -1;
    zip->OnExtractOverwrite = [&](TObject*, AnsiString, bool isOlder, bool& doOverwrite, int dirIndex) {
        older = isOlder;
        index = dirIndex;
        // The incoming Arg2 of 1 is the handler's starting value, so a handler that leaves
        // doOverwrite alone agrees to overwrite.
        EXPECT_TRUE(doOverwrite);
        doOverwrite = false;
    };
    Send(kActionFileExists, 0x10005, 1, "f.txt");
    EXPECT_TRUE(older);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(rec.Arg2, 0);

    // Both start at values that no check below expects, so a handler that never ran cannot pass.
    UnZipSkipTypes type = stOnFreshen;
    int error = -1;
    zip->OnExtractSkipped = [&](TObject*, AnsiString, UnZipSkipTypes t, int e) { type = t; error = e; };
    // The reason travels one higher than its enum value: stFileExists + 1 must reach the handler
    // as stFileExists. Arg1 is the error, and 0 leaves ErrCode at 0.
    Send(kActionSkipped, 0, stFileExists + 1, "f.txt");
    EXPECT_EQ(type, stFileExists);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(zip->ErrCode(), 0);
    Send(kActionSkipped, kErrCrc, stCrcError + 1, "f.txt");
    EXPECT_EQ(zip->ErrCode(), kErrCrc);
    EXPECT_EQ(type, stCrcError);
}

TEST_F(ZipCallback, FileCommentAnswers) {
    // Arg1 says whether the comment changed, and Arg2 is the length of the comment as the handler
    // left it, even when unchanged: "ignored" gives 7 with an empty Text. Without a handler it is
    // the 11 characters of "old comment". 700 characters are cut to 511.
    struct Case {
        const char* what;
        bool handler;
        std::string newComment;
        bool changed;
        std::string text;
        int arg1;
        std::int64_t arg2;
    } cases[] = {
        {"no handler", false, "", false, "", 0, 11},
        {"changed", true, "new words", true, "new words", 1, 9},
        {"changed to empty", true, "", true, "", 1, 0},
        {"left alone", true, "ignored", false, "", 0, 7},
        {"too long", true, std::string(700, 'c'), true, std::string(511, 'c'), 1, 511},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string current;
        // Keeps the previous case's lambda from answering for a case that has no handler, whatever
        // the order of the table.
        zip->OnFileComment = nullptr;
        if (c.handler)
            zip->OnFileComment = [&](TObject*, AnsiString, AnsiString& comment, bool& isChanged) {
                current = comment.str();
                comment = AnsiString(c.newComment);
                isChanged = c.changed;
            };
        // Filled by hand because Send clears the record and has no parameter for Comment.
        rec = ZCallBackStruct{};
        std::strcpy(rec.Comment, "old comment");
        rec.Caller = zip.get();
        rec.ActionCode = kActionFileComment;
        // Text goes in as the file name and comes out as the new comment, or empty when nothing
        // changed.
        std::strcpy(rec.Text, "f.txt");
        TZipArchiver::ZCallback(&rec);
        if (c.handler) {
            EXPECT_EQ(current, "old comment");
        }
        EXPECT_EQ(std::string(rec.Text), c.text);
        EXPECT_EQ(rec.Arg1, c.arg1);
        EXPECT_EQ(rec.Arg2, c.arg2);
    }
}

TEST_F(ZipCallback, PasswordFromTheEvent) {
    // A password counts only with pwbOk and some text; otherwise Arg1 and Arg2 are both 0. The
    // repeat count is capped, so 20 comes back as 15. Cancel all also clears the action code, and
    // only abort makes the callback return true.
    struct Case {
        const char* what;
        std::string password;
        unsigned repeat;
        TPasswordButton button;
        int arg1;
        std::int64_t arg2;
        int action;    // the action code afterwards
        bool stopped;  // the callback asks to stop
    } cases[] = {
        {"a password", "secret", 20, pwbOk, 1, 15, kActionPassword, false},
        {"an empty password", "", 3, pwbOk, 0, 0, kActionPassword, false},
        {"cancel", "secret", 3, pwbCancel, 0, 0, kActionPassword, false},
        {"cancel all", "secret", 3, pwbCancelAll, 0, 0, 0, false},
        {"abort", "", 3, pwbAbort, 0, 0, kActionPassword, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as true because Send reports an extraction here, so the handler must have run to
        // make it false.
        bool isZip = true;
        zip->OnPasswordError = [&](TObject*, bool zipAction, AnsiString& pw, AnsiString forFile, unsigned& repeat,
                                   TPasswordButton& button) {
            isZip = zipAction;
            EXPECT_EQ(forFile, "sub\\f.txt");
            EXPECT_EQ(repeat, 2u);
            pw = AnsiString(c.password);
            repeat = c.repeat;
            button = c.button;
        };
        bool stop = Send(kActionPassword, 0, 2, "sub/f.txt");
        EXPECT_FALSE(isZip);
        EXPECT_EQ(stop, c.stopped);
        EXPECT_EQ(rec.Arg1, c.arg1);
        EXPECT_EQ(rec.Arg2, c.arg2);
        EXPECT_EQ(rec.ActionCode, c.action);
        // Text is compared only when a password was given; the other cases promise nothing about
        // it.
        if (c.arg1 == 1) {
            EXPECT_EQ(std::string(rec.Text), c.password);
        }
    }
}

TEST_F(ZipCallback, PasswordWithoutHandlerAsksTheUserUnlessUnattended) {
    // The fixture makes the component unattended, so no dialog may open: an unexpected box fails
    // the test. The missing password shows only as an error code.
    Send(kActionPassword, 1, 1, "f.txt", true);
    EXPECT_EQ(zip->ErrCode(), 10150);  // adding
    EXPECT_EQ(rec.Arg1, 0);
    Send(kActionPassword, 0, 1, "f.txt");
    EXPECT_EQ(zip->ErrCode(), 10151);  // extracting
    EXPECT_EQ(rec.Arg1, 0);

    // From here each request takes its boxes from the queue in order. TearDown fails on leftovers,
    // so every Send must use exactly the answers queued before it.
    zip->SetUnattended(false);
    // Adding asks twice; the two must agree.
    fw::QueueAnswer(Typed("one"));
    fw::QueueAnswer(Typed("two"));
    fw::QueueAnswer(fw::BoxAnswer::Message());  // "the two passwords differ"
    Send(kActionPassword, 1, 1, "f.txt", true);
    // Two different entries count as no password at all; neither is handed to the library.
    EXPECT_EQ(rec.Arg1, 0);
    EXPECT_EQ(zip->ErrCode(), 10104);
    fw::QueueAnswer(Typed("same"));
    fw::QueueAnswer(Typed("same"));
    Send(kActionPassword, 1, 1, "f.txt", true);
    EXPECT_EQ(rec.Arg1, 1);
    EXPECT_EQ(std::string(rec.Text), "same");
    // Extracting asks once; cancelling gives no password, Cancel all asks no more.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel));
    Send(kActionPassword, 0, 1, "f.txt");
    EXPECT_EQ(rec.Arg1, 0);
    EXPECT_EQ(rec.ActionCode, kActionPassword);
    fw::QueueAnswer(Typed("typed"));
    Send(kActionPassword, 0, 1, "f.txt");
    EXPECT_EQ(std::string(rec.Text), "typed");
    // mrNoToAll is the dialog's Cancel all, and it clears the action code just as pwbCancelAll
    // does from the event.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNoToAll));
    Send(kActionPassword, 0, 1, "f.txt");
    EXPECT_EQ(rec.Arg1, 0);
    EXPECT_EQ(rec.ActionCode, 0);
}

TEST_F(ZipCallback, StreamMemoryIsTheComponentsStream) {
    Send(kActionStreamMemory, 0, 4096, "");
    EXPECT_EQ(zip->ZipStream()->Size(), 4096);
    // The library gets the address of the stream's own buffer, not of a copy, so the memory stays
    // the component's.
    EXPECT_EQ(rec.StreamMemory, zip->ZipStream()->Memory());
    EXPECT_EQ(rec.Arg1, 0);
}

TEST_F(ZipCallback, WithoutHandlersNothingIsWrittenOrFired) {
    for (int action = 1; action <= 6; ++action) {
        SCOPED_TRACE(action);
        // 42, 43 and "name" are markers that must survive each call, and none of these actions may
        // ask to stop when nobody listens.
        EXPECT_FALSE(Send(action, 42, 43, "name"));
        EXPECT_EQ(rec.Arg1, 42);
        EXPECT_EQ(rec.Arg2, 43);
        EXPECT_EQ(std::string(rec.Text), "name");
    }
    EXPECT_EQ(messages.size(), 1u);  // only action 4 reaches OnMessage
}

TEST_F(ZipCallback, AFailingHandlerStopsTheOperation) {
    zip->OnProgress = [](TObject*, ProgressType, AnsiString, std::int64_t) { throw EConvertError("bad value"); };
    // The exception must not leave the callback, whose caller is the library. It becomes a true
    // result, which stops the operation, and error 10101.
    EXPECT_TRUE(Send(kActionNewFile, 0, 1, "f.txt", true));
    EXPECT_EQ(zip->ErrCode(), 10101);
    // Pos counts from 1 and gives 0 when nothing is found, so this asks only that the handler's
    // text appears somewhere in the message.
    EXPECT_NE(zip->Message().Pos("bad value"), 0);
}

}  // namespace
}  // namespace ziptest
