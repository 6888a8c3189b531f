/*
 * Checks the list's SelectedRows() against two answers: rows written out by hand and the ones Qt's
 * selection model reports. Each case makes its selection on a new list of ten rows and six
 * columns, so nothing carries over from the case before.
 */
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <algorithm>
#include <functional>
#include <vector>

#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"

namespace {

// Selections of every shape give the same rows as Qt's own count of fully selected rows.
TEST(SelectedRowsTest, AreTheRowsWithEveryColumnSelected) {
    struct Case {
        const char* name;
        std::function<void(CAnimeListCtrl1&)> select;
        std::vector<int> rows;
    };
    // Both ends of the rows and columns are included, so columns 0 to 5 make a whole row.
    const auto range = [](CAnimeListCtrl1& list, int top, int bottom, int left, int right,
                          QItemSelectionModel::SelectionFlags how) {
        const BookListModel& model = list.Rows();
        list.selectionModel()->select(
            QItemSelection(model.index(top, left), model.index(bottom, right)), how);
    };
    const auto select = QItemSelectionModel::Select;
    const Case cases[] = {
        {"rows one by one", [](CAnimeListCtrl1& list) { list.SelectRows({2, 5, 7}); }, {2, 5, 7}},
        {"overlapping runs",
         [&](CAnimeListCtrl1& list) {
             // Rows 3 and 4 lie in both ranges and must still be given once.
             range(list, 1, 4, 0, 5, select);
             range(list, 3, 6, 0, 5, select);
         },
         {1, 2, 3, 4, 5, 6}},
        {"some columns only",
         [&](CAnimeListCtrl1& list) {
             range(list, 2, 2, 0, 2, select);
             range(list, 3, 3, 0, 5, select);
         },
         {3}},
        {"a row made whole by two ranges",
         [&](CAnimeListCtrl1& list) {
             // Columns 0–2 and 3–5 are selected apart; neither range alone would make row 4 count.
             range(list, 4, 4, 0, 2, select);
             range(list, 4, 4, 3, 5, select);
         },
         {4}},
        {"one taken out of all",
         [&](CAnimeListCtrl1& list) {
             range(list, 0, 9, 0, 5, select);
             range(list, 5, 5, 0, 5, QItemSelectionModel::Deselect);
         },
         {0, 1, 2, 3, 4, 6, 7, 8, 9}},
        {"none", [](CAnimeListCtrl1&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnimeListCtrl1 list;
        for (int row = 0; row < 10; ++row)
            list.Rows().InsertAtTop({QString::number(row), {}, {}, {}, {}, {}});
        c.select(list);
        std::vector<int> qt;
        for (const QModelIndex& index : list.selectionModel()->selectedRows())
            qt.push_back(index.row());
        // Qt promises no order for selectedRows(), so its rows are sorted here. SelectedRows() is
        // compared as it comes and must be ascending by itself.
        std::sort(qt.begin(), qt.end());
        EXPECT_EQ(list.SelectedRows(), c.rows);
        EXPECT_EQ(list.SelectedRows(), qt);
    }
}

}  // namespace
