/*
 * Moves parameter values between a ParamValues set and the configuration dialog's widgets, found
 * by object name from each ParamEntry in the model's table. show fills line edits for word and
 * counter rows, a check box or radio group for each field of a flag word, and radio groups for
 * choice and baud rows. It skips any control it cannot find. take reads the same widgets back into
 * values. Both take the EepromState because the baud list and codes depend on has56000, and a flag
 * word is rebuilt with the last flag word read for its address.
 */
#include "config/forms/DialogBinding.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "config/KovaRW.h"
#include "platform/forms/AppSetup.h"

namespace kova {

namespace {

QButtonGroup* GroupButtons(QWidget* group)
{
    // FindDirectChildrenOnly keeps a button group nested deeper in the widget from being taken for
    // this group's own.
    return group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}

std::vector<QString> Items(std::span<const std::string_view> items)
{
    std::vector<QString> out;
    for (std::string_view item : items)
        out.push_back(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    return out;
}

std::uint16_t WordOf(const std::string& value)
{
    int word = 0;
    HexWordToInt(value, word);
    return static_cast<std::uint16_t>(word);
}

} // namespace

void ArrangeRadios(QWidget* group)
{
    auto* grid = static_cast<QGridLayout*>(group->layout());
    const QList<QAbstractButton*> radios = GroupButtons(group)->buttons();
    for (QAbstractButton* radio : radios)
        grid->removeWidget(radio);
    const int count = static_cast<int>(radios.size());
    // A missing property reads as 0 and becomes one column. For example, 5 buttons in 2 columns
    // land at (0,0), (0,1), (1,0), (1,1) and (2,0).
    const int columns = std::clamp(group->property(kColumnsProperty).toInt(), 1, std::max(1, count));
    for (int i = 0; i < count; ++i)
        grid->addWidget(radios[i], i / columns, i % columns);
}

DialogBinding::DialogBinding(const ModelDescription& description, QWidget& dialog)
    : description_(description), dialog_(dialog)
{
}

QWidget* DialogBinding::widget(std::string_view name) const
{
    return dialog_.findChild<QWidget*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void DialogBinding::fillRadioGroup(QWidget* group, const std::vector<QString>& items, int item)
{
    QButtonGroup* buttons = GroupButtons(group);
    std::vector<QString> current;
    for (QAbstractButton* button : buttons->buttons())
        current.push_back(button->property(kItemProperty).toString());
    if (current != items) {
        // The baud list gains and loses "56000", so the buttons follow the items.
        for (QAbstractButton* button : buttons->buttons()) {
            buttons->removeButton(button);
            delete button;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto* radio = new QRadioButton(Tq(items[i].toStdString()), group);
            radio->setProperty(kItemProperty, items[i]);
            // Each button is named after the group plus its index, such as "RgParity_2".
            radio->setObjectName(group->objectName() + QStringLiteral("_%1").arg(i));
            radio->setFixedHeight(QFontMetrics(dialog_.font()).height() + 4);
            // The button id equals the item index, which button(item) below and checkedId in take
            // depend on.
            buttons->addButton(radio, static_cast<int>(i));
        }
        ArrangeRadios(group);
    }
    if (item >= 0 && item < static_cast<int>(items.size())) {
        buttons->button(item)->setChecked(true);
    } else {
        // An exclusive group does not let its last checked button be unchecked, so exclusivity is
        // lifted while every button is cleared. This happens for -1 or any out-of-range item.
        buttons->setExclusive(false);
        for (QAbstractButton* button : buttons->buttons())
            button->setChecked(false);
        buttons->setExclusive(true);
    }
}

void DialogBinding::show(const ParamValues& values, const EepromState& state)
{
    for (const ParamEntry& entry : description_.table) {
        const std::string value = values.text(entry.address);
        switch (entry.kind) {
        case ParamKind::Word:
        case ParamKind::Counter:
            if (auto* edit = qobject_cast<QLineEdit*>(widget(entry.control))) {
                edit->setText(QString::fromStdString(value));
                // Enabled only when the row starts enabled and, for an extended row, the extended
                // part is open.
                edit->setEnabled(entry.initiallyEnabled && (!entry.extended || values.extendedOpen));
            }
            break;
        case ParamKind::Flags:
            for (const FlagField& field : entry.fields) {
                QWidget* control = widget(field.control);
                if (control == nullptr)
                    continue;
                const FieldChoice choice = FieldOf(field, WordOf(value));
                if (auto* check = qobject_cast<QCheckBox*>(control))
                    check->setChecked(choice.checked);
                else
                    fillRadioGroup(control, Items(FieldItems(field)), choice.item);
                control->setEnabled(!field.extended || values.extendedOpen);
            }
            break;
        case ParamKind::Choice:
            if (QWidget* group = widget(entry.control))
                fillRadioGroup(group, Items(entry.items), ChoiceItem(value));
            break;
        case ParamKind::Baud:
            if (QWidget* group = widget(entry.control))
                fillRadioGroup(group, Items(BaudItems(description_, state.has56000)),
                               value.empty() ? -1 : BaudItem(value, state.has56000));
            break;
        }
    }
}

void DialogBinding::take(ParamValues& values, const EepromState& state) const
{
    auto checkedItem = [this](std::string_view name) {
        QWidget* group = widget(name);
        return group != nullptr ? GroupButtons(group)->checkedId() : -1;
    };
    for (const ParamEntry& entry : description_.table) {
        switch (entry.kind) {
        case ParamKind::Word:
        case ParamKind::Counter:
            if (auto* edit = qobject_cast<QLineEdit*>(widget(entry.control))) {
                // An emptied edit erases the value rather than storing empty text.
                if (edit->text().isEmpty())
                    values.erase(entry.address);
                else
                    values.set(entry.address, edit->text().toStdString());
            }
            break;
        case ParamKind::Flags: {
            const std::uint16_t word = BuildFlagWord(
                entry,
                [&](const FlagField& field) {
                    FieldChoice choice;
                    // A field whose widget is not a check box, or is missing, is read as a radio
                    // group; a missing group gives item -1.
                    if (auto* check = qobject_cast<QCheckBox*>(widget(field.control)))
                        choice.checked = check->isChecked();
                    else
                        choice.item = checkedItem(field.control);
                    return choice;
                },
                state.lastFlagWord(entry.address));
            values.set(entry.address, WordToHex(word));
            break;
        }
        // With no button checked, ChoiceWord receives -1, and its result is still stored.
        case ParamKind::Choice: values.set(entry.address, ChoiceWord(checkedItem(entry.control))); break;
        case ParamKind::Baud:
            // BaudCode gives an empty code for an item it cannot map, such as -1 from an unchecked
            // group, and then the value is erased.
            if (const std::string code = BaudCode(checkedItem(entry.control), state.has56000); code.empty())
                values.erase(entry.address);
            else
                values.set(entry.address, code);
            break;
        }
    }
}

} // namespace kova
