/*
 * Checks the messages JsonText::Parse gives for broken JSON, and that good text leaves the error
 * empty. A message starts with the given file name, then the line and column, both counted from 1.
 */
#include "platform/engine/JsonText.h"

#include <gtest/gtest.h>

#include <string>

using engine::JsonText;

namespace {

TEST(JsonText, SyntaxErrorsNameTheLineAndColumnOfTheFault) {
    struct Case {
        const char* what;
        std::string json;
        std::string error;
    };
    // In the case that counts characters, "x" ends at character 18 but at byte 22, as each of the
    // two Japanese characters takes three bytes in UTF-8.
    const Case cases[] = {
        {"a comma after the last key", "{\n  \"title\": \"a\",\n  \"startLabel\": \"Start\",\n}\n",
         "manifest.json:4:1: syntax error while parsing object key - unexpected '}'; expected "
         "string literal (a comma after the last entry?)"},
        {"a comma after the last list item", "{\"scenarioSheets\": [\"a.csv\",\n   ]}",
         "manifest.json:2:4: syntax error while parsing value - unexpected ']'; expected '[', "
         "'{', or a literal (a comma after the last entry?)"},
        // The place is where the reader stopped: the last character of the token it refused.
        {"columns count characters, not bytes", "{\"title\": \"桜色\" \"x\"}",
         "manifest.json:1:18: syntax error while parsing object - unexpected string literal; "
         "expected '}'"},
        {"the end of the text", "{\"title\": \"a\",\n",
         "manifest.json:2:1: syntax error while parsing object key - unexpected end of input; "
         "expected string literal"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(JsonText::Parse(c.json, "manifest.json", error)) << c.what;
        // The whole message is compared, so a change in the JSON library's wording fails here too.
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(JsonText, ValidTextParsesWithoutAnError) {
    std::string error;
    std::optional<nlohmann::json> doc = JsonText::Parse("{\"a\": [1, 2]}", "x.json", error);
    // Stops the test on failure, since the next line reads through the optional.
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["a"][1], 2);
    EXPECT_EQ(error, "");
}

}  // namespace
