#pragma once
// Puts the library's own windows in place of the default shared objects: the
// four lookup dialogs, the exception presenter with its Translate, and the
// reconciliation consultation.

namespace conferencia::shell {

void installLibraryWindows();

}  // namespace conferencia::shell
