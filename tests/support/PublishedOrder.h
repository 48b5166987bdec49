// The published list of a component or settings object against the list its designer
// sees: every name there, in that order, at the end of the list (whatever the class
// does not name, its bases' other properties, comes before them). A table: class,
// expected names, and the bases' names the class leaves out. Events are not in the lists.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Published.h"

struct PublishedOrderRow {
    const char* className;
    std::function<TObject*()> make;
    std::vector<std::string> names;
    std::vector<std::string> absent = {};
};

// A component without owner, a collection item without collection, or a settings object.
template <class T>
std::function<TObject*()> Maker() {
    return []() -> TObject* {
        if constexpr (std::is_constructible_v<T, std::nullptr_t>) return new T(nullptr);
        else return new T();
    };
}

inline std::string JoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

inline void ExpectPublishedInOrder(const std::vector<PublishedOrderRow>& table) {
    for (const PublishedOrderRow& row : table) {
        SCOPED_TRACE(row.className);
        std::unique_ptr<TObject> c(row.make());
        ASSERT_NE(GetClassInfo(c.get()), nullptr);
        EXPECT_EQ(GetClassInfo(c.get())->Name, row.className);
        std::vector<std::string> listed;
        for (const TPropInfo* p : GetPropList(c.get())) listed.push_back(p->Name.str());
        std::vector<std::string> missing, present;
        for (const std::string& n : row.names)
            (std::find(listed.begin(), listed.end(), n) == listed.end() ? missing : present).push_back(n);
        EXPECT_TRUE(missing.empty()) << "not published: " << JoinedNames(missing);
        const std::size_t tail = std::min(present.size(), listed.size());
        const std::vector<std::string> end(listed.end() - static_cast<std::ptrdiff_t>(tail), listed.end());
        EXPECT_EQ(JoinedNames(end), JoinedNames(present));
        std::vector<std::string> listedAnyway;
        for (const std::string& n : row.absent)
            if (std::find(listed.begin(), listed.end(), n) != listed.end()) listedAnyway.push_back(n);
        EXPECT_TRUE(listedAnyway.empty()) << "published: " << JoinedNames(listedAnyway);
    }
}
