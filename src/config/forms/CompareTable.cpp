/*
 * Shows a list of ParamChange as a read-only, five-column table with a Close button. The columns
 * are caption, key, the dialog's value, the file's value and the meaning of the change. The
 * caller's file name becomes the fourth column's header.
 */
#include "config/forms/CompareTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/forms/AppSetup.h"

namespace kova {

namespace {

QString U(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

TCompareTable::TCompareTable(const std::vector<ParamChange>& changes, const QString& fileName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareTable"));
    setWindowTitle(Tq(QT_TRANSLATE_NOOP("config", "比较文件")));
    auto* table = new QTableWidget(static_cast<int>(changes.size()), 5, this);
    table->setObjectName(QStringLiteral("Changes"));
    table->setHorizontalHeaderLabels(
        {Tq(QT_TRANSLATE_NOOP("config", "参数")),
         //: A column: the parameter's key in the file.
         Tq(QT_TRANSLATE_NOOP("config", "键")),
         //: A column: the value the dialog shows.
         Tq(QT_TRANSLATE_NOOP("config", "对话框")), fileName, Tq(QT_TRANSLATE_NOOP("config", "含义"))});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int row = 0; row < table->rowCount(); ++row) {
        const ParamChange& change = changes[static_cast<std::size_t>(row)];
        // The before view fills the dialog column and the after view fills the file column.
        // ShownValue shows "—" on whichever side lacks the key.
        const QString cells[] = {U(change.after.caption), U(change.after.key), U(ShownValue(change.before)),
                                 U(ShownValue(change.after)), U(change.meaning)};
        for (int column = 0; column < 5; ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->resizeColumnsToContents();
    // Columns are first sized to their contents, then the meaning column takes whatever width
    // remains.
    table->horizontalHeader()->setStretchLastSection(true);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, so the table closes through reject().
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(close);
    resize(640, 320);
}

} // namespace kova
