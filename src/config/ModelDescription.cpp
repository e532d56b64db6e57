/*
 * Answers questions about a model's description: how many words a full read fetches, which row a
 * file section names, which description a probed model gets and the baud state a first dialog
 * starts from.
 */
#include "config/ModelDescription.h"

namespace kova {

int ModelDescription::readCount() const
{
    int count = 0;
    for (const ParamEntry& entry : table)
        count += entry.kind == ParamKind::Counter ? 2 : 1;
    return count;
}

const ParamEntry* ModelDescription::findSection(std::string_view section) const
{
    for (const ParamEntry& entry : table)
        if (!entry.section.empty() && entry.section == section)
            return &entry;
    return nullptr;
}

const ModelDescription& DescriptionOf(PrinterModel model)
{
    return model == PrinterModel::B ? ModelB() : ModelA();
}

EepromState InitialEepromState(const ModelDescription& description)
{
    EepromState state;
    state.has56000 = description.has56000Item();
    return state;
}

} // namespace kova
