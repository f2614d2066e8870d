// "sql --param": the type of a value follows its text, a value that looks
// like a date must be a valid one, and a type can be forced.

#include <gtest/gtest.h>

#include "cli/arguments.h"
#include "cli/param_argument.h"
#include "platform/db/date_time.h"

using namespace conferencia;
using namespace conferencia::cli;

namespace {

// Each row is parsed by itself. The rows without a forced type show what the text alone decides;
// those with a type after the colon show that it goes before the look of the text, so 2026-02-30
// is accepted as plain text.
TEST(ParamArgument, TypeFollowsTheTextOrTheForcedType) {
    struct Case {
        const char *argument;
        const char *name;
        db::FieldType type;
        // Compared for numbers and dates only; for text rows the 0 is a filler, just as the empty
        // text is for the others.
        double number;
        const char *text;
    };
    const double day = db::toDateTime(2026, 2, 28);
    // "nan", "inf", "0x1A" and " 12" are forms the C library would read as numbers, yet they stay
    // text: only a plain decimal from the first character on counts. "t=a=b" is split at the first
    // equals sign, so the value keeps the second.
    const Case cases[] = {
        {"d=2026-02-28", "d", db::FieldType::Date, day, ""},
        {"d=2026-02-28 13:45:00", "d", db::FieldType::DateTime, db::toDateTime(2026, 2, 28, 13, 45, 0), ""},
        {"n=42", "n", db::FieldType::Float, 42, ""},
        {"n=-4.5", "n", db::FieldType::Float, -4.5, ""},
        {"n=+.5e2", "n", db::FieldType::Float, 50, ""},
        {"n=007", "n", db::FieldType::Float, 7, ""},
        {"codigo:texto=007", "codigo", db::FieldType::Text, 0, "007"},
        {"codigo:texto=2026-02-30", "codigo", db::FieldType::Text, 0, "2026-02-30"},
        {"x:numero=12", "x", db::FieldType::Float, 12, ""},
        {"x:número=12.5", "x", db::FieldType::Float, 12.5, ""},
        {"d:data=2026-02-28", "d", db::FieldType::Date, day, ""},
        {"t=nan", "t", db::FieldType::Text, 0, "nan"},
        {"t=inf", "t", db::FieldType::Text, 0, "inf"},
        {"t=0x1A", "t", db::FieldType::Text, 0, "0x1A"},
        {"t= 12", "t", db::FieldType::Text, 0, " 12"},
        {"t=", "t", db::FieldType::Text, 0, ""},
        {"t=a=b", "t", db::FieldType::Text, 0, "a=b"},
    };
    for (const Case &c : cases) {
        const ParamArgument p = parseParamArgument(c.argument);
        EXPECT_EQ(p.name, c.name) << c.argument;
        EXPECT_EQ(p.value.type, c.type) << c.argument;
        // The value sits in a different member depending on its type, so only the one that belongs
        // to the type is compared.
        if (c.type == db::FieldType::Text) EXPECT_EQ(p.value.text, c.text) << c.argument;
        else EXPECT_DOUBLE_EQ(p.value.number, c.number) << c.argument;
    }
}

// Names are compared without regard to case, so "emp" and "EMP" are the same parameter even when
// one of them has a forced type.
TEST(ParamArgument, ANameGivenTwiceIsAnError) {
    EXPECT_EQ(parseParamArguments({"a=1", "b=2"}).size(), 2u);
    try {
        parseParamArguments({"emp=1", "EMP:texto=2"});
        FAIL() << "a second value for one name was accepted";
    } catch (const UsageError &e) {
        // The message quotes the name as written the second time.
        EXPECT_NE(std::string(e.what()).find("o parâmetro \"EMP\" já foi dado"), std::string::npos) << e.what();
    }
}

TEST(ParamArgument, InvalidValuesAreErrors) {
    struct Case {
        const char *argument;
        // A part of the message is enough, so the wording around it may change.
        const char *message;
    };
    // A slip in something that looks like a date must not pass silently as text. A forced number
    // also refuses "nan" and hexadecimal, which are merely text when no type is given. 1e309 is
    // well formed but exceeds the largest double, about 1.8e308, and so has an error of its own.
    const Case cases[] = {
        {"d=2026-02-30", "parece uma data mas não é uma data válida"},
        {"d=31/12/2026", "parece uma data mas não é uma data válida"},
        {"d=2026/12/31", "parece uma data mas não é uma data válida"},
        {"d=2026-13-01", "parece uma data mas não é uma data válida"},
        {"d=2026-02-28 25:00:00", "parece uma data mas não é uma data válida"},
        {"d:data=ontem", "não é uma data válida"},
        {"n:numero=nan", "não é um número"},
        {"n:numero=inf", "não é um número"},
        {"n:numero=0x10", "não é um número"},
        {"n:numero=", "não é um número"},
        {"n=1e309", "fora do intervalo"},
        {"n:numero=-1e400", "fora do intervalo"},
        {"x:bool=1", "o tipo \"bool\" não existe"},
        {"=1", "NOME=VALOR"},
        {"semvalor", "NOME=VALOR"},
        {"1abc=2", "não é um nome de parâmetro"},
    };
    for (const Case &c : cases) {
        try {
            parseParamArgument(c.argument);
            // Non-fatal, so one accepted value does not keep the remaining cases from being tried.
            // Only UsageError is caught; another kind of exception ends the test as a failure.
            ADD_FAILURE() << c.argument << ": accepted";
        } catch (const UsageError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.argument << ": " << e.what();
        }
    }
}

}  // namespace
