// Component streaming: the properties an object defines itself go through a stream and
// come back; damaged streams are refused with a message naming what is wrong.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Component.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"

namespace filer_test {

// A gauge setting with a typed list, a flag and a block of bytes of its own format.
class Setting : public TPersistent {
public:
    std::vector<int> limits;
    AnsiString title;
    bool onForm = false;
    std::string blob;

    // One definition serves both directions: a reader runs the first function of each property, a
    // writer the second, and only if the last argument says there is data. The two functions must
    // therefore agree on the order and types of the values.
    void DefineProperties(TFiler* Filer) override {
        // Null when there is no ancestor or when it is of another class; the flag below then falls
        // back to its plain default.
        auto* ancestor = dynamic_cast<Setting*>(Filer->Ancestor());
        Filer->DefineProperty(
            "Limits",
            [this](TReader* r) {
                // Reading replaces the old content; without this the values would be appended to
                // it.
                limits.clear();
                r->ReadListBegin();
                while (!r->EndOfList()) limits.push_back(r->ReadInteger());
                r->ReadListEnd();
            },
            [this](TWriter* w) {
                w->WriteListBegin();
                for (int v : limits) w->WriteInteger(v);
                w->WriteListEnd();
            },
            !limits.empty());
        Filer->DefineProperty(
            "Title", [this](TReader* r) { title = r->ReadString(); }, [this](TWriter* w) { w->WriteString(title); },
            !title.IsEmpty());
        // With an ancestor the flag is written when it differs, even if it is false. Without one,
        // only true is worth writing.
        Filer->DefineProperty(
            "IsForm", [this](TReader* r) { onForm = r->ReadBoolean(); }, [this](TWriter* w) { w->WriteBoolean(onForm); },
            ancestor ? ancestor->onForm != onForm : onForm);
        Filer->DefineBinaryProperty(
            "Blob",
            [this](TStream* s) {
                // The stream passed in holds just this block, so its size is the length of the
                // blob.
                blob.assign(static_cast<std::size_t>(s->Size()), '\0');
                if (!blob.empty()) s->ReadBuffer(blob.data(), static_cast<int>(blob.size()));
            },
            [this](TStream* s) { s->WriteBuffer(blob.data(), static_cast<int>(blob.size())); }, !blob.empty());
    }
};

void Write(TMemoryStream& s, Setting& setting, TPersistent* ancestor = nullptr) {
    TWriter writer(&s);
    // Must come before WriteProperties, because DefineProperties asks for the ancestor to decide
    // what to write.
    writer.SetAncestor(ancestor);
    writer.WriteProperties(&setting);
    // Back to the start, so callers can read the stream at once.
    s.SetPosition(0);
}

TEST(Filer, EveryKindOfValueComesBackThroughTheStream) {
    Setting out;
    // The values sit on both sides of the one-byte and two-byte signed limits, and the last needs
    // four bytes.
    out.limits = {0, -1, 127, 128, -32768, 40000, -2000000000};
    // 300 characters are more than a single length byte can count.
    out.title = AnsiString(std::string(300, 'x'));  // a long text
    out.onForm = true;
    // The length is given because the block starts with a zero byte, where a plain C string would
    // end.
    out.blob = std::string("\0\1\2bytes", 8);
    TMemoryStream s;
    Write(s, out);
    Setting in;
    TReader reader(&s);
    reader.ReadProperties(&in);
    EXPECT_EQ(in.limits, out.limits);
    EXPECT_EQ(in.title, out.title);
    EXPECT_TRUE(in.onForm);
    EXPECT_EQ(in.blob, out.blob);
    EXPECT_EQ(s.Position(), s.Size()) << "the list's end is read too";
}

TEST(Filer, OnlyPropertiesWithDataAreWrittenAndAnAncestorDecides) {
    Setting plain;
    TMemoryStream s;
    Write(s, plain);
    EXPECT_EQ(s.Size(), 1) << "nothing but the list's end";

    Setting onForm, ancestor;
    onForm.onForm = ancestor.onForm = true;
    TMemoryStream same;
    Write(same, onForm, &ancestor);
    EXPECT_EQ(same.Size(), 1) << "the flag is what the ancestor has";
    ancestor.onForm = false;
    TMemoryStream differs;
    Write(differs, onForm, &ancestor);
    // A name is stored as a length byte and its characters. The flag is a single type byte with no
    // data after it, and vaNull closes the list.
    const std::vector<unsigned char> expected = {6, 'I', 's', 'F', 'o', 'r', 'm', vaTrue, vaNull};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(differs.Size()));
    differs.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(bytes, expected);
}

TEST(Filer, DamagedStreamsAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* message;
    };
    // Each stream is built by hand with one defect. The text claims 200 characters with two bytes
    // left, and the binary block claims 0x7FFFFFFF bytes, lowest byte first, with two left. Such
    // lengths must be checked against the rest of the stream.
    const Case cases[] = {
        {"unknown property", {4, 'C', 'o', 'l', 'r', 2, 1, 0}, "Property Colr does not exist"},
        {"wrong value type", {5, 'T', 'i', 't', 'l', 'e', 2, 7, 0}, "value type 2"},
        {"text longer than the stream", {5, 'T', 'i', 't', 'l', 'e', 6, 200, 'a', 0}, "longer than"},
        {"binary length beyond the stream", {4, 'B', 'l', 'o', 'b', 10, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, "longer than"},
        {"name cut short", {9, 'T', 'i'}, "longer than"},
        {"no list end", {6, 'I', 's', 'F', 'o', 'r', 'm', vaTrue}, "ends inside"},
        {"list without its end", {6, 'L', 'i', 'm', 'i', 't', 's', 1, 2, 5}, "ends inside"},
    };
    for (const Case& c : cases) {
        TMemoryStream s;
        s.WriteBuffer(c.bytes.data(), static_cast<int>(c.bytes.size()));
        s.SetPosition(0);
        Setting in;
        TReader reader(&s);
        try {
            reader.ReadProperties(&in);
            // Unlike FAIL, this does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": read without an error";
        } catch (const EReadError& e) {
            // Only a telling part of the message is compared, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

}  // namespace filer_test
