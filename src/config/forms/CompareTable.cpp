#include "config/forms/CompareTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kova {

namespace {

QString U(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The side a missing key leaves blank says so.
QString Side(const ParamView& view)
{
    return view.present ? U(view.value) : QStringLiteral("—");
}

} // namespace

TCompareTable::TCompareTable(const std::vector<ParamChange>& changes, const QString& fileName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareTable"));
    setWindowTitle(QString::fromUtf8("比较文件"));
    auto* table = new QTableWidget(static_cast<int>(changes.size()), 5, this);
    table->setObjectName(QStringLiteral("Changes"));
    table->setHorizontalHeaderLabels(
        {QString::fromUtf8("参数"), QString::fromUtf8("键"), QString::fromUtf8("对话框"), fileName,
         QString::fromUtf8("含义")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int row = 0; row < table->rowCount(); ++row) {
        const ParamChange& change = changes[static_cast<std::size_t>(row)];
        const QString cells[] = {U(change.after.caption), U(change.after.key), Side(change.before),
                                 Side(change.after), U(change.meaning)};
        for (int column = 0; column < 5; ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(close);
    resize(640, 320);
}

} // namespace kova
