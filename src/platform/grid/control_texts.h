#pragma once
// The grid's own built-in texts, each under an identifier that a
// translation file can name. Identifiers are stable; texts are Portuguese.

#include <QString>

#include <functional>
#include <optional>

namespace conferencia::grid {

namespace text_id {
inline constexpr const char *kSortAscending = "GridSortAscending";
inline constexpr const char *kSortDescending = "GridSortDescending";
inline constexpr const char *kClearSorting = "GridClearSorting";
inline constexpr const char *kFilter = "GridFilter";
inline constexpr const char *kClearFilter = "GridClearFilter";
inline constexpr const char *kClearAllFilters = "GridClearAllFilters";
inline constexpr const char *kFilterTitle = "GridFilterTitle";
inline constexpr const char *kFilterValues = "GridFilterValues";
inline constexpr const char *kAll = "GridFilterAll";
inline constexpr const char *kEmpty = "GridFilterEmpty";
inline constexpr const char *kCondition = "GridFilterCondition";
inline constexpr const char *kInvalidCondition = "GridFilterInvalidCondition";
inline constexpr const char *kTooManyValues = "GridFilterTooManyValues";
inline constexpr const char *kOk = "GridOk";
inline constexpr const char *kCancel = "GridCancel";
inline constexpr const char *kCopy = "GridCopy";
inline constexpr const char *kFitColumn = "GridFitColumn";
inline constexpr const char *kFitAllColumns = "GridFitAllColumns";
inline constexpr const char *kChooseColumns = "GridChooseColumns";
inline constexpr const char *kChooseColumnsTitle = "GridChooseColumnsTitle";
inline constexpr const char *kKeepOneColumn = "GridKeepOneColumn";
inline constexpr const char *kRestoreLayout = "GridRestoreLayout";
inline constexpr const char *kFind = "GridFind";
inline constexpr const char *kFindClose = "GridFindClose";
}  // namespace text_id

using ControlTextTranslator = std::function<std::optional<QString>(const char *id)>;

class ControlTexts {
public:
    void setTranslator(ControlTextTranslator translator) { translator_ = std::move(translator); }
    /// The text of `id`: this grid's translator's, else the application's
    /// translation of the controls' texts (ui::controlText), else the
    /// built-in one ("" for an unknown id). "%1" in kFilterTitle is the column caption, in
    /// kTooManyValues the number of values listed.
    QString text(const char *id) const;
    /// The built-in Portuguese text.
    static QString builtIn(const char *id);

private:
    ControlTextTranslator translator_;
};

}  // namespace conferencia::grid
