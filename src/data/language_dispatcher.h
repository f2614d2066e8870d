#pragma once
// The language dispatcher: three numbered languages and the active one.
// No window registers texts with it, so it only records the number.

#include <string>

namespace conferencia::data {

class LanguageDispatcher {
public:
    /// 1 "Portuguese", 2 "Spanish", 3 "English"; "" for other numbers.
    static std::string languageName(int number);
    int activeLanguage() const { return active_; }
    /// Any number is taken as it is, without a range check.
    void setActiveLanguage(int number) { active_ = number; }

private:
    int active_ = 1;
};

}  // namespace conferencia::data
