/*
 * Lists the design colours as group, name and value, so code can walk them at run time instead of
 * naming each constant. The list is kept by hand beside the design header: a colour removed there
 * stops this code compiling, while a new one is simply absent until a row is added. It is built
 * once on first use and then shared by all callers.
 */
#include "pellumar/core/design/VornTokenCatalogue.h"

#include "pellumar/core/design/VornDesign.h"

namespace pellumar::VornDesign {

// Joins group and name with a dot, as in "Semantic.canvas". The group is needed to tell entries
// apart: surface and danger occur under both Primitive and Semantic, and canvas under both
// Semantic and Insights.
QString NamedColorToken::fullName() const {
  return QString::fromLatin1(group) + QLatin1Char('.') + QString::fromLatin1(name);
}

// The returned reference stays valid until static objects are destroyed at program exit. Entries
// keep the order written below, with each group in one unbroken run, so a caller can start a new
// section whenever the group changes.
const std::vector<NamedColorToken>& colorTokens() {
// A macro is used because a function cannot see how its argument was spelled. Label and value come
// from the same words and so cannot drift apart: (Flat, divider) becomes NamedColorToken{"Flat",
// "divider", Flat::divider}.
#define PELLUMAR_TOKEN(group, name) NamedColorToken{#group, #name, group::name}
  // C++ runs this initialiser once even when several threads make the first call together.
  static const std::vector<NamedColorToken> tokens = {
      PELLUMAR_TOKEN(Primitive, base),
      PELLUMAR_TOKEN(Primitive, base800),
      PELLUMAR_TOKEN(Primitive, surface),
      PELLUMAR_TOKEN(Primitive, surfaceRaised),
      PELLUMAR_TOKEN(Primitive, surfaceSunken),
      PELLUMAR_TOKEN(Primitive, text),
      PELLUMAR_TOKEN(Primitive, muted),
      PELLUMAR_TOKEN(Primitive, subtle),
      PELLUMAR_TOKEN(Primitive, success),
      PELLUMAR_TOKEN(Primitive, warn),
      PELLUMAR_TOKEN(Primitive, danger),
      PELLUMAR_TOKEN(Semantic, canvas),
      PELLUMAR_TOKEN(Semantic, sidebarBackground),
      PELLUMAR_TOKEN(Semantic, surface),
      PELLUMAR_TOKEN(Semantic, surfaceRaised),
      PELLUMAR_TOKEN(Semantic, surfaceSunken),
      PELLUMAR_TOKEN(Semantic, border),
      PELLUMAR_TOKEN(Semantic, borderStrong),
      PELLUMAR_TOKEN(Semantic, textPrimary),
      PELLUMAR_TOKEN(Semantic, textSecondary),
      PELLUMAR_TOKEN(Semantic, textTertiary),
      PELLUMAR_TOKEN(Semantic, accent),
      PELLUMAR_TOKEN(Semantic, accentFill),
      PELLUMAR_TOKEN(Semantic, accentStrong),
      PELLUMAR_TOKEN(Semantic, accentMuted),
      PELLUMAR_TOKEN(Semantic, success),
      PELLUMAR_TOKEN(Semantic, successMuted),
      PELLUMAR_TOKEN(Semantic, danger),
      PELLUMAR_TOKEN(Semantic, dangerFill),
      PELLUMAR_TOKEN(Semantic, dangerMuted),
      PELLUMAR_TOKEN(Semantic, warn),
      PELLUMAR_TOKEN(Semantic, warnMuted),
      PELLUMAR_TOKEN(Semantic, textOnAccent),
      PELLUMAR_TOKEN(Semantic, textOnDanger),
      PELLUMAR_TOKEN(Flat, groupFill),
      PELLUMAR_TOKEN(Flat, groupBorder),
      PELLUMAR_TOKEN(Flat, divider),
      PELLUMAR_TOKEN(Flat, buttonFill),
      PELLUMAR_TOKEN(Flat, buttonFillPressed),
      PELLUMAR_TOKEN(Flat, hoverFill),
      PELLUMAR_TOKEN(Flat, insetFill),
      PELLUMAR_TOKEN(Component, selectedNavigation),
      PELLUMAR_TOKEN(Component, selectedNavigationLabel),
      PELLUMAR_TOKEN(Component, hoveredNavigation),
      PELLUMAR_TOKEN(Component, shortcutBackground),
      PELLUMAR_TOKEN(Component, focusRing),
      PELLUMAR_TOKEN(Component, chosenGlyph),
      PELLUMAR_TOKEN(Component, switchTrackOff),
      PELLUMAR_TOKEN(Glass, windowTint),
      PELLUMAR_TOKEN(Glass, hudTint),
      PELLUMAR_TOKEN(Glass, hudSurfaceTint),
      PELLUMAR_TOKEN(Glass, hudField),
      PELLUMAR_TOKEN(Glass, hairline),
      PELLUMAR_TOKEN(Glass, titleBar),
      PELLUMAR_TOKEN(Glass, glow),
      PELLUMAR_TOKEN(Insights, canvas),
      PELLUMAR_TOKEN(Insights, track),
      PELLUMAR_TOKEN(Insights, barTrack),
      PELLUMAR_TOKEN(Insights, card),
      PELLUMAR_TOKEN(Insights, cardBorder),
      PELLUMAR_TOKEN(Insights, well),
      PELLUMAR_TOKEN(Insights, grid),
      PELLUMAR_TOKEN(Insights, baseline),
      PELLUMAR_TOKEN(Insights, blue),
      PELLUMAR_TOKEN(Insights, blueBright),
      PELLUMAR_TOKEN(Insights, blueDeep),
      PELLUMAR_TOKEN(Insights, green),
      PELLUMAR_TOKEN(Insights, amber),
      PELLUMAR_TOKEN(Insights, violet),
      PELLUMAR_TOKEN(Insights, orange),
      PELLUMAR_TOKEN(Insights, up),
      PELLUMAR_TOKEN(Insights, down),
      PELLUMAR_TOKEN(Insights, heatInk),
  };
#undef PELLUMAR_TOKEN
  return tokens;
}

}  // namespace pellumar::VornDesign
