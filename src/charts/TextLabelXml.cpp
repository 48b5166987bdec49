// The text label's XML element: writing it and finding and reading it back.
#include <algorithm>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysUtils.h"
#include "charts/TextLabel.h"
#include "numerics/StringFormatting.h"

namespace {

// Fills six digits from the right, four bits a step, so leading zeros stay: 0xFF becomes 0000FF.
// Bits above the low 24 are dropped.
std::string Hex6(TColor c) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s(6, '0');
    auto v = static_cast<std::uint32_t>(c) & 0xFFFFFF;
    for (int i = 5; i >= 0; --i, v >>= 4) s[i] = kDigits[v & 15];
    return s;
}

// The ampersand is escaped too, so a caption that literally contains &lt; is written as &amp;lt;
// and comes back unchanged. Escaping '>' matters because the reader ends a caption's content at
// the first one.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// Scans the source once and never its own output, so &amp;lt; yields &lt; and not a bare bracket.
// The index moves by the entity's length less one, as the loop adds the last step; other entities
// are copied as they stand.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 4, "&lt;") == 0) out += '<', i += 3;
        else if (text.compare(i, 4, "&gt;") == 0) out += '>', i += 3;
        else if (text.compare(i, 5, "&amp;") == 0) out += '&', i += 4;
        else out += text[i];
    }
    return out;
}

// Only ASCII letters change and the length stays the same, so Attribute can use positions from one
// string in the other.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    // Without this exit, text of blanks alone would pass npos to substr, which throws.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The value of name= in an attribute list (blanks may follow "="; a value may be quoted).
std::string Attribute(const std::string& list, const std::string& name) {
    std::size_t i = 0;
    // Names are compared in lower case, so the name asked for must be lower case; values are cut
    // from the original list and keep their case.
    const std::string lowerList = Lower(list);
    while (i < list.size()) {
        while (i < list.size() && list[i] == ' ') ++i;
        std::size_t nameEnd = i;
        while (nameEnd < list.size() && list[nameEnd] != '=' && list[nameEnd] != ' ') ++nameEnd;
        const std::string key = lowerList.substr(i, nameEnd - i);
        i = nameEnd;
        while (i < list.size() && list[i] == ' ') ++i;
        // A word without an equals sign is dropped, and the scan goes on at the next word, where i
        // already stands.
        if (i >= list.size() || list[i] != '=') continue;
        ++i;
        while (i < list.size() && list[i] == ' ') ++i;
        std::string value;
        if (i < list.size() && list[i] == '"') {
            const std::size_t close = list.find('"', i + 1);
            // An unclosed quote takes the rest of the list.
            value = list.substr(i + 1, (close == std::string::npos ? list.size() : close) - i - 1);
            i = close == std::string::npos ? list.size() : close + 1;
        } else {
            const std::size_t end = std::min(list.find(' ', i), list.size());
            value = list.substr(i, end - i);
            i = end;
        }
        // The first match wins. An absent name and an empty value both end as empty text, which
        // the number readers turn into 0.
        if (key == name) return value;
    }
    return "";
}

// Leading blanks, optional sign, digits up to the first other character; 0 for none.
int Integer(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long v = 0;
    // The bound ends the loop long before long long could overflow; the clamp below then gives the
    // nearest int, so 99999999999 becomes 2147483647.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 10000000000LL; ++i) v = v * 10 + (s[i] - '0');
    v = negative ? -v : v;
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Takes digits of either case after an optional $, up to the first other character; no digits give
// 0. For $0000FF the last two steps are 15 and 15 * 16 + 15 = 255.
TColor HexColor(const std::string& s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '$') ++i;
    std::uint32_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) break;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return static_cast<TColor>(v);
}

// Characters after the number are ignored and text without a number gives 0, so a damaged value is
// not reported to the caller.
double Number(const std::string& s) {
    const std::string t = Trimmed(s);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end == t.c_str() ? 0.0 : v;
}

// The match is exact, case included. Apply casts the index to an enum, so a name table must keep
// the order of its enum.
template <std::size_t N>
int NameIndex(const std::array<const char*, N>& names, const std::string& name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

// Reads up to and including `stop`; false at the end of the stream.
bool ReadUntil(std::istream& in, char stop, std::string& text) {
    text.clear();
    char c;
    while (in.get(c)) {
        if (c == stop) return true;
        text += c;
    }
    return false;
}

}  // namespace

// A friend of the label: Write reads its private members, while the reading side fills a bare
// Fields record and never touches a label.
struct TextLabelXml {
    static void Write(const TCustomTextLabel& l, std::ostream& out, bool withHeader, const AnsiString& id, int indent) {
        // Clamped before use as a length, since a negative indent cast to size_t would ask for a
        // huge string; 0 gives one blank.
        const std::string pad(static_cast<std::size_t>(std::clamp(indent, 1, 255)), ' ');
        const auto line = [&](const std::string& text) {
            out << pad << text << '\n';
            // Tested after each line, so the first failure raises; what was written before it is
            // not taken back.
            if (!out) throw EInOutError("Text label: write error", 101);
        };
        if (withHeader) line("<?xml version=\"1.0\"?>");
        line("");  // every line, the empty one too, begins with the indent
        line("<!-- TCustomTextLabel / Zel Component Suite -->");
        // Tag, signature and id must stay on one line, because FindStart looks for all three
        // within a single line.
        line(std::string("<custtextlbl sig=\"ZelCSuite\" vers=\"1.0\" id=\"") + id.c_str() + "\">");
        line(std::string("  <posxy x=") + Str(l.f_.posX, 12, -1).c_str() + " y=" + Str(l.f_.posY, 12, -1).c_str() + " />");
        line("  <caption>" + Escaped(l.f_.caption.str()) + "</caption>");
        line("  <colors brd=$" + Hex6(l.f_.colorBorder) + " bg=$" + Hex6(l.f_.colorBkg) + " shdw=$" + Hex6(l.f_.colorShadow) +
             " />");
        line("  <shadowofs dx=" + std::to_string(l.f_.shadowDx) + " dy=" + std::to_string(l.f_.shadowDy) + " />");
        line("  <layer val=" + std::to_string(l.f_.layer) + " />");
        line(std::string("  <transparent val=") + BoolToStr(l.f_.transparent, 3).c_str() + " />");
        line(std::string("  <visible val=") + BoolToStr(l.f_.visible, 3).c_str() + " />");
        line(std::string("  <alignment horiz=") + kAlignmentNames[l.f_.alignment] + " vert=" +
             kVerticalAlignmentNames[l.f_.verticalAlignment] + " />");
        line(std::string("  <attachmode val=") + kTxtLblAttachModeNames[l.attachToData_] + " />");
        std::string styles;
        // Styles come in enum order, parted by one blank; with none set the attribute is an empty
        // pair of quotes.
        for (int s = fsBold; s <= fsStrikeOut; ++s)
            if (l.font_->Style().Contains(static_cast<TFontStyle>(s)))
                styles += (styles.empty() ? "" : " ") + std::string(kFontStyleNames[s]);
        line(std::string("  <font name=\"") + l.font_->Name().c_str() + "\" size=" + std::to_string(l.font_->Size()) +
             " color=$" + Hex6(l.font_->Color()) + " style=\"" + styles + "\" />");
        line(std::string("  <style val=") + kTxtLblModeNames[l.mode_] + " />");
        line("</custtextlbl>");
    }

    // Reads line by line until one opens a matching element. That line is used up, so ReadElement
    // starts on the next one and tags sharing the opening line are not seen. The id must arrive in
    // lower case, as the line is lowered before the comparison.
    static bool FindStart(std::istream& in, const std::string& id) {
        std::string raw;
        while (std::getline(in, raw)) {
            const std::string line = Lower(raw);
            if (line.find("<custtextlbl") == std::string::npos || line.find("zelcsuite") == std::string::npos) continue;
            if (id.empty()) return true;
            const std::size_t at = line.find("id=\"");
            if (at == std::string::npos) continue;
            const std::size_t close = line.find('"', at + 4);
            // The 4 skips id= and its opening quote; without a closing quote the value runs to the
            // end of the line.
            const std::string value = line.substr(at + 4, (close == std::string::npos ? line.size() : close) - at - 4);
            if (Trimmed(value) == id) return true;
        }
        return false;
    }

    // The element's tags up to its closing tag; false when the stream ends first.
    static bool ReadElement(std::istream& in, TCustomTextLabel::Fields& f) {
        std::string skipped, tag;
        while (true) {
            if (!ReadUntil(in, '<', skipped)) return false;
            if (!ReadUntil(in, '>', tag)) return false;
            // For <layer val=3 /> the tag text is "layer val=3 /". With the slash removed it
            // splits at the first blank into the name layer and the attributes val=3, and no
            // content is read.
            const bool selfClosing = !tag.empty() && tag.back() == '/';
            if (selfClosing) tag.pop_back();
            const std::size_t blank = tag.find(' ');
            const std::string name = Lower(tag.substr(0, blank));
            const std::string attributes = blank == std::string::npos ? "" : tag.substr(blank + 1);
            std::string content;
            if (!selfClosing) {
                // Content runs to the next '>', the end of the tag's own closing tag: after
                // <caption> the text "A</caption" is read and cut to "A". This suits flat tags
                // only, not tags nested in one another.
                const bool more = ReadUntil(in, '>', content);
                const std::size_t cut = content.find("</");
                if (cut != std::string::npos) content.resize(cut);
                // Tested before more, because the closing tag may be the last thing in the stream,
                // where no further '>' follows and more is false.
                if (name == "/custtextlbl") return true;
                if (!more) return false;
            }
            Apply(name, attributes, content, f);
        }
    }

    // Names not listed here, such as font, are passed over. A position, colour or shadow tag that
    // lacks an attribute sets that value to 0, and a repeated tag overwrites the earlier one.
    static void Apply(const std::string& name, const std::string& a, const std::string& content,
                      TCustomTextLabel::Fields& f) {
        if (name == "posxy") {
            f.posX = Number(Attribute(a, "x"));
            f.posY = Number(Attribute(a, "y"));
        } else if (name == "colors") {
            f.colorBorder = HexColor(Attribute(a, "brd"));
            f.colorBkg = HexColor(Attribute(a, "bg"));
            f.colorShadow = HexColor(Attribute(a, "shdw"));
        } else if (name == "shadowofs") {
            f.shadowDx = Integer(Attribute(a, "dx"));
            f.shadowDy = Integer(Attribute(a, "dy"));
        } else if (name == "layer") {
            // a layer the chart does not have keeps the one held
            const int layer = Integer(Attribute(a, "val"));
            if (layer >= 1 && layer <= 16) f.layer = layer;
        } else if (name == "transparent") {
            f.transparent = Integer(Attribute(a, "val")) == 1;
        } else if (name == "visible") {
            // Anything but 1 counts as false, so a visible tag without val hides the label.
            f.visible = Integer(Attribute(a, "val")) == 1;
        } else if (name == "alignment") {
            const int h = NameIndex(kAlignmentNames, Attribute(a, "horiz"));
            const int v = NameIndex(kVerticalAlignmentNames, Attribute(a, "vert"));
            // An unknown name gives -1 and keeps the alignment held.
            if (h >= 0) f.alignment = static_cast<TAlignment>(h);
            if (v >= 0) f.verticalAlignment = static_cast<TVerticalAlignment>(v);
        } else if (name == "caption") {
            // Unescaped only after the content was cut at its closing tag, so brackets in the
            // caption cannot be taken for markup.
            f.caption = Unescaped(content);
        }
    }
};

void TCustomTextLabel::WriteToOpenXMLFile(std::ostream& File, bool WithHeader, const AnsiString& ID, int Indent) {
    TextLabelXml::Write(*this, File, WithHeader, ID, Indent);
}

bool TCustomTextLabel::ReadFromOpenXMLFile(std::istream& File, const AnsiString& ID) {
    // The id is lowered to suit FindStart, so the match ignores case. The stream stays advanced
    // even when the result is false.
    if (!TextLabelXml::FindStart(File, Lower(ID.str()))) return false;
    // Starting from the present values lets tags absent from the element keep them. ReadElement
    // may leave the copy half filled on failure, so it is stored only on success, with one notice
    // for the whole read.
    Fields f = f_;
    if (!TextLabelXml::ReadElement(File, f)) return false;
    f_ = f;
    Changed();
    return true;
}
