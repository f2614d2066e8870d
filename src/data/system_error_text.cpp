#include "data/system_error_text.h"

#include "platform/text/input_file.h"

namespace conferencia::data {

std::string systemErrorText(int code) { return text::fileErrorText(code); }

}  // namespace conferencia::data
