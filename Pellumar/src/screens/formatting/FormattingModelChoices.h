#pragma once

#include <QString>
#include <optional>
#include <set>
#include <vector>

#include "pellumar/core/catalog/VornPolishModelChoice.h"

// What the Formatting page shows of the formatting model: the choice in effect, the choices it
// offers and the line that explains the one in effect. There is no system text model on this
// computer, so the system choice is never offered and every missing model falls back to the rules.
namespace pellumar::app::FormattingModelChoices {

// The downloaded choices whose files are all present and whose runner this computer has.
using Installed = std::set<VornPolishModelChoice>;

// The title a choice has in the model menu ("Pellumar Rules", "Qwen3 1.7B", ...).
QString formattingDisplayName(VornPolishModelChoice choice);

// The saved choice when it can run here, else the rules. Never written back: the saved choice
// comes back by itself once its files are there again.
VornPolishModelChoice effectiveChoice(VornPolishModelChoice saved, const Installed& installed);

// The rules, then each installed downloaded choice in declaration order; a retired model only
// while it is the saved one. The effective choice is always among them.
std::vector<VornPolishModelChoice> options(VornPolishModelChoice saved, const Installed& installed);

// What the effective choice does.
QString explanation(VornPolishModelChoice saved, const Installed& installed);

// The same, led by why the saved choice is not the one in effect when this computer cannot run it:
// `unsupportedReason` is the model manager's reason for the saved choice, empty for one it runs
// (a model that runs here but is not downloaded needs no reason: the Models page offers it).
QString explanation(VornPolishModelChoice saved, const Installed& installed, const QString& unsupportedReason);

// The offer of the local text model, when it runs here and is not downloaded: its size, what it
// does and where to get it. Empty when it is installed, or when none runs here (`bytes` none).
QString textModelOffer(const Installed& installed, std::optional<qint64> bytes);

}  // namespace pellumar::app::FormattingModelChoices
