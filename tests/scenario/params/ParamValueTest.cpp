/*
 * Pins down a value that carries one of four types and is strict about it: construction picks the
 * type, reading it as another type throws instead of converting, and equality takes the type into
 * account. The thrown message is compared word for word, so rewording it breaks these tests.
 */
#include "platform/scenario/params/ParamValue.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace scenario;

namespace {

TEST(ParamValue, KeepsItsTypeAndValue) {
    EXPECT_EQ(ParamValue().Type(), ParamType::Int);
    EXPECT_EQ(ParamValue().AsInt(), 0);
    EXPECT_EQ(ParamValue(999999).AsInt(), 999999);
    EXPECT_EQ(ParamValue(1.5f).AsFloat(), 1.5f);
    EXPECT_TRUE(ParamValue(true).AsBool());
    // A literal is a string, not a bool (a pointer would convert to bool silently).
    EXPECT_EQ(ParamValue("Tip01").Type(), ParamType::String);
    EXPECT_EQ(ParamValue(std::string_view("a")).AsString(), "a");
    EXPECT_EQ(ParamValue(std::string("名前")).AsString(), "名前");
    // Without these refusals a double or a 64-bit integer could be narrowed silently, and a
    // pointer could turn into a bool. Floats must therefore be written with an f suffix, as in
    // 1.5f.
    static_assert(!std::is_constructible_v<ParamValue, double>);
    static_assert(!std::is_constructible_v<ParamValue, int64_t>);
    static_assert(!std::is_constructible_v<ParamValue, const int*>);
}

TEST(ParamValue, ReadingAnotherTypeNamesBothTypesAndTheValue) {
    struct Case {
        ParamValue value;
        ParamType read;
        const char* message;
    };
    const Case cases[] = {
        {ParamValue(1200), ParamType::String, "expected string, found integer 1200"},
        {ParamValue("1200"), ParamType::Int, "expected integer, found string \"1200\""},
        {ParamValue(0.5f), ParamType::Int, "expected integer, found float 0.5"},
        {ParamValue(false), ParamType::Float, "expected float, found boolean false"},
        {ParamValue(3), ParamType::Bool, "expected boolean, found integer 3"},
    };
    for (const Case& c : cases) {
        try {
            switch (c.read) {
                case ParamType::Int:
                    c.value.AsInt();
                    break;
                case ParamType::Float:
                    c.value.AsFloat();
                    break;
                case ParamType::Bool:
                    c.value.AsBool();
                    break;
                case ParamType::String:
                    c.value.AsString();
                    break;
            }
            // Reached only if the accessor returned normally; without it, a read that converts
            // silently would pass the test.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ParamTypeError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ParamValue, ToStringAndEquality) {
    EXPECT_EQ(ParamValue(-42).ToString(), "-42");
    // 0.1f has no exact binary form; the text must be the short "0.1", not the longer digits of
    // the nearest float.
    EXPECT_EQ(ParamValue(0.1f).ToString(), "0.1");
    EXPECT_EQ(ParamValue(true).ToString(), "true");
    EXPECT_EQ(ParamValue("あ").ToString(), "あ");
    EXPECT_EQ(ParamValue(1), ParamValue(1));
    EXPECT_NE(ParamValue(1), ParamValue(true));
    EXPECT_NE(ParamValue(1), ParamValue("1"));
}

}  // namespace
