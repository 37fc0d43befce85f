#include "pellumar/core/insertion/DictationDestination.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::DictationDestinations {

namespace {

constexpr auto rawValues = makeEnumTable<DictationDestination>({
    {DictationDestination::prose, "prose"},
    {DictationDestination::agentPrompt, "agentPrompt"},
    {DictationDestination::terminal, "terminal"},
    {DictationDestination::codeEditor, "codeEditor"},
});

}  // namespace

QString toString(DictationDestination destination) { return rawValues.toString(destination); }

std::optional<DictationDestination> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

}  // namespace pellumar::DictationDestinations
