#pragma once
// A window's controls as a list that a plain Qt program can build again: the start-up
// benchmark's reference window shows the controls the operator's program shows at its
// first paint, of the same kinds, at the same places, with the same texts and fonts.
// One control a line, tab-separated: the number of the line of its parent (-1: the
// window), its kind, its place in the window's client area (left, top, width, height),
// its font (family, pixel size, weight, italic 0 or 1) and its text, where "\n" stands
// for a line break and a page control's text lists its tabs split by '|' (its shown
// page the only one described).
#include <string>
#include <vector>

namespace probe {

struct ListedControl {
    int parent = -1;
    std::string kind;  // button check radio edit spin combo memo group label title panel tabs page list progress image area
    int left = 0, top = 0, width = 0, height = 0;
    std::string family;
    int pixelSize = 0, weight = 400;
    bool italic = false;
    std::string text;
};

inline std::string EscapedText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\n') escaped += "\\n";
        else if (c == '\t' || c == '\r') escaped += ' ';
        else escaped += c;
    }
    return escaped;
}

inline std::string UnescapedText(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            plain += '\n';
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

inline std::string ListLine(const ListedControl& c) {
    return std::to_string(c.parent) + '\t' + c.kind + '\t' + std::to_string(c.left) + '\t' + std::to_string(c.top) +
           '\t' + std::to_string(c.width) + '\t' + std::to_string(c.height) + '\t' + c.family + '\t' +
           std::to_string(c.pixelSize) + '\t' + std::to_string(c.weight) + '\t' + (c.italic ? "1" : "0") + '\t' +
           EscapedText(c.text);
}

// False for a line of fewer fields.
inline bool ParseListLine(const std::string& line, ListedControl& c) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); fields.size() < 10 && tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    if (fields.size() < 10) return false;
    fields.push_back(line.substr(start));
    c.parent = std::stoi(fields[0]);
    c.kind = fields[1];
    c.left = std::stoi(fields[2]);
    c.top = std::stoi(fields[3]);
    c.width = std::stoi(fields[4]);
    c.height = std::stoi(fields[5]);
    c.family = fields[6];
    c.pixelSize = std::stoi(fields[7]);
    c.weight = std::stoi(fields[8]);
    c.italic = fields[9] == "1";
    c.text = UnescapedText(fields[10]);
    return true;
}

}  // namespace probe
