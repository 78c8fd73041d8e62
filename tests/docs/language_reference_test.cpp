#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string contents(const std::string& relative) {
    std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keywords a scanner knows: its rules that match a quoted word and return a token.
std::set<std::string> scannerKeywords(const std::string& scanner) {
    const std::string text = contents(scanner);
    std::set<std::string> words;
    const std::regex rule(R"re(^"([A-Za-z]+)"\s+TOKEN\()re", std::regex::multiline);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), rule);
         it != std::sregex_iterator(); ++it) {
        words.insert((*it)[1]);
    }
    return words;
}

// A keyword the scanner knows and the reference does not name, as code, is a statement a user
// can only learn from the sources.
TEST(LanguageReference, NamesEveryKeywordTheScannersKnow) {
    struct Case {
        const char* scanner;
        const char* reference;
        std::size_t atLeast; // keywords found, so that a changed rule format cannot pass empty
    };
    const Case cases[] = {
        {"scene/scene_scanner.l", "docs/scene-language.md", 19},
        {"geometry/geometry_scanner.l", "docs/geometry-language.md", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const std::set<std::string> keywords = scannerKeywords(c.scanner);
        EXPECT_GE(keywords.size(), c.atLeast);
        const std::string reference = contents(c.reference);
        ASSERT_FALSE(reference.empty());
        for (const std::string& word : keywords) {
            EXPECT_NE(reference.find("`" + word), std::string::npos) << word;
        }
    }
}

} // namespace
