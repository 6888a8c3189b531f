// The export of the library to a CSV file, from the menu.
#include "library/library_csv.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"
#include "platform/shell_actions.h"
#include "ui/tomeshel_dlg.h"

void CtomeshelDlg::ExportList() {
    const std::filesystem::path target =
        shell_->ChooseSaveFile(u"本の一覧.csv", u"本の一覧をCSVファイルに書き出す");
    if (target.empty()) return;
    if (!WriteFileAtomically(target, LibraryCsv(state_.BookList, state_.ShelfList))) {
        prompter_->Show(u"CSVファイルに書き出せませんでした。\n" + TextFromPath(target),
                        PromptIcon::Warning, PromptButtons::Ok);
    }
}
