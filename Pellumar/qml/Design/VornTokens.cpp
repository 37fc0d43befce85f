/*
 * Turns the core design tables into the colours, fonts, curves and sizes that QML reads. The
 * static setters store the shared inputs first; create() then makes the token object for an
 * engine, which resolves its colours at once and again whenever the contrast or the followed
 * appearance changes. resolveColors() refills the same group objects, so a binding on a single
 * colour stays attached to its object. Colours asked for through functions such as heatColor() are
 * resolved against scheme() at each call instead.
 */
#include "VornTokens.h"

#include "pellumar/core/design/ContrastRatio.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QQmlEngine>
#include <utility>

#include "DisplayFont.h"
#include "SidebarArtwork.h"
#include "pellumar/core/design/VornDesign.h"
#include "pellumar/core/design/VornGeometry.h"
#include "pellumar/core/design/VornKeycapStyle.h"
#include "pellumar/core/design/MenuPickerMetrics.h"
#include "pellumar/core/design/ProgressReading.h"
#include "pellumar/core/design/VornMotion.h"
#include "pellumar/core/design/VornSymbols.h"
#include "pellumar/core/design/VornTokenCatalogue.h"
#include "pellumar/core/design/VornTypography.h"

namespace pellumar::design {

namespace {
// A static inside a function exists from its first use, whatever the start-up order of other
// statics. The QPointer turns null by itself when the service is destroyed.
QPointer<platform::DisplayAccessibility>& sharedAccessibility() {
  static QPointer<platform::DisplayAccessibility> accessibility;
  return accessibility;
}

QPointer<platform::DesktopAppearance>& sharedAppearance() {
  static QPointer<platform::DesktopAppearance> appearance;
  return appearance;
}

// The engine property that pins an engine's tokens to the dark appearance.
constexpr const char* pinnedDarkProperty = "pellumarDrawsDark";

QStringList& sharedDataFolders() {
  static QStringList folders;
  return folders;
}

QColor toQColor(const VornColor& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.opacity));
}

// Every colour token by group ("Semantic") and name, as `scheme` draws it.
QVariantMap colorGroups(ColorScheme scheme) {
  QVariantMap groups;
  for (const auto& token : VornDesign::colorTokens()) {
    const QString group = QString::fromLatin1(token.group);
    // value() returns a copy, so the group's map is taken out, extended and put back for each
    // token.
    QVariantMap members = groups.value(group).toMap();
    members.insert(QString::fromLatin1(token.name), toQColor(token.color.resolved(scheme)));
    groups.insert(group, members);
  }
  return groups;
}


// Gives nothing for an unknown name, so that each caller picks its own fallback.
std::optional<VornKeycapKind> keycapKind(const QString& kind) {
  if (kind == QLatin1String("solid")) return VornKeycapKind::solid;
  if (kind == QLatin1String("muted")) return VornKeycapKind::muted;
  if (kind == QLatin1String("danger")) return VornKeycapKind::danger;
  return std::nullopt;
}

QFont::Weight toQFontWeight(VornDesign::Typography::Weight weight) {
  switch (weight) {
    case VornDesign::Typography::Weight::regular: return QFont::Normal;
    case VornDesign::Typography::Weight::medium: return QFont::Medium;
    case VornDesign::Typography::Weight::semibold: return QFont::DemiBold;
    case VornDesign::Typography::Weight::bold: return QFont::Bold;
  }
  return QFont::Normal;
}

// A group of tokens as QML reads it: members by name, written only from C++ (a script's
// assignment to a member leaves it as it was).
class TokenGroup final : public QQmlPropertyMap {
 public:
  explicit TokenGroup(QObject* parent) : QQmlPropertyMap(parent) {}

  // Every member of `members` set; a member no longer given keeps its value (the groups never
  // lose a name).
  void setMembers(const QVariantMap& members) {
    for (auto member = members.begin(); member != members.end(); ++member) {
      // Writing only what differs leaves bindings on the other members alone. On a later pass the
      // nested group objects compare equal to those already stored and are not written again.
      if (value(member.key()) != member.value()) insert(member.key(), member.value());
    }
  }

 protected:
  // QQmlPropertyMap asks here what to store when a script assigns to a member; answering with the
  // current value drops the assigned one.
  QVariant updateValue(const QString& key, const QVariant&) override { return value(key); }
};

QVariantMap gradientMap(const VornDesign::VornGradient& gradient) {
  QVariantList stops;
  for (const VornColor& stop : gradient.stops) stops.append(toQColor(stop));
  return {{QStringLiteral("stops"), stops},
          {QStringLiteral("startX"), gradient.startX}, {QStringLiteral("startY"), gradient.startY},
          {QStringLiteral("endX"), gradient.endX},     {QStringLiteral("endY"), gradient.endY}};
}
}  // namespace

// Not pinned, so an object made this way follows the desktop's appearance.
VornTokens::VornTokens(QObject* parent) : VornTokens(false, parent) {}

// The shared services are taken over here, so one registered later does not reach an object that
// already exists.
VornTokens::VornTokens(bool pinnedDark, QObject* parent)
    : QObject(parent), pinnedDark_(pinnedDark), accessibility_(sharedAccessibility()), appearance_(sharedAppearance()) {
  // These groups must exist before resolveColors() runs, since it fills two of them. Being
  // children of this object, they are deleted with it.
  keycapsGroup_ = new TokenGroup(this);
  inDarkGroup_ = new TokenGroup(this);
  typographyGroup_ = new TokenGroup(this);
  resolveColors();
  // The text styles are read from the desktop's fonts once, when the engine first asks for a token.
  static_cast<TokenGroup*>(typographyGroup_)->setMembers(typography());
  // Without this service the contrast stays standard and motion is not reduced.
  if (accessibility_) {
    connect(accessibility_, &platform::DisplayAccessibility::increasedContrastChanged, this, [this] {
      // Resolved before the signals go out, so that a handler already reads the new colours.
      resolveColors();
      emit increasedContrastChanged();
      emit colorsChanged();
    });
    // Reduced motion is read from the service at each call, so nothing has to be recomputed and
    // the signal is simply passed on.
    connect(accessibility_, &platform::DisplayAccessibility::reduceMotionChanged, this,
            &VornTokens::reduceMotionChanged);
  }
  // A pinned object stays dark, so a switch of the desktop's appearance does not concern it. The
  // contrast connection above applies to it all the same.
  if (appearance_ && !pinnedDark_) {
    connect(appearance_, &platform::DesktopAppearance::colorSchemeChanged, this, [this] {
      resolveColors();
      emit colorsChanged();
    });
  }
}

// Works in two steps: it computes groups_, inDark_ and keycaps_ afresh, then copies them into the
// objects QML holds. The first run creates the nested objects and later runs reuse them, because
// replacing one would cut off the bindings made on it.
void VornTokens::resolveColors() {
  const ColorScheme drawnIn = scheme();
  groups_ = colorGroups(drawnIn);
  // Keyed as the QML reads them: "semantic", "flat", ...
  QVariantMap inDark;
  // Only the appearance is fixed to dark; the contrast is the current one, so these colours still
  // follow that setting.
  const QVariantMap darkGroups = colorGroups({Appearance::dark, drawnIn.contrast});
  for (auto group = darkGroups.begin(); group != darkGroups.end(); ++group) {
    // "Semantic" becomes "semantic" in this map only; groups_ keeps the capital, which color()
    // relies on. A group's name must not be empty, as its first letter is overwritten.
    QString key = group.key();
    key[0] = key[0].toLower();
    inDark.insert(key, group.value());
  }
  inDark_ = inDark;
  QVariantMap keycaps;
  // These names must match the ones keycapKind() parses, so that a kind is called the same in the
  // map and in the functions.
  for (const auto& [name, kind] : {std::pair{"solid", VornKeycapKind::solid}, std::pair{"muted", VornKeycapKind::muted},
                                   std::pair{"danger", VornKeycapKind::danger}}) {
    // The two flags are pressed and enabled. The map holds enabled keycaps only; the face of a
    // disabled one comes from keycapFace().
    keycaps.insert(QString::fromLatin1(name),
                   QVariantMap{{QStringLiteral("face"), toQColor(VornKeycapStyle::face(kind, false, true).resolved(drawnIn))},
                               {QStringLiteral("pressedFace"), toQColor(VornKeycapStyle::face(kind, true, true).resolved(drawnIn))},
                               {QStringLiteral("edge"), toQColor(VornKeycapStyle::edge(kind, drawnIn.appearance, drawnIn.contrast))}});
  }
  keycaps_ = keycaps;

  // The objects QML reads, updated in place: a binding on a member follows its own change.
  const auto groupObject = [this](QHash<QString, QQmlPropertyMap*>& objects, const QString& name) {
    // Taken by reference, so that a new object is also stored in the hash: for a name not seen
    // before, operator[] adds a null entry, which the next line fills.
    QQmlPropertyMap*& object = objects[name];
    if (!object) object = new TokenGroup(this);
    return static_cast<TokenGroup*>(object);
  };
  for (auto group = groups_.begin(); group != groups_.end(); ++group)
    groupObject(groupObjects_, group.key())->setMembers(group.value().toMap());
  // Separate objects from those of groups_, so a screen can use the dark colours beside the
  // current ones.
  for (auto group = inDark_.begin(); group != inDark_.end(); ++group)
    groupObject(inDarkObjects_, group.key())->setMembers(group.value().toMap());
  QVariantMap inDarkMembers;
  for (auto object = inDarkObjects_.begin(); object != inDarkObjects_.end(); ++object)
    inDarkMembers.insert(object.key(), QVariant::fromValue<QObject*>(object.value()));
  static_cast<TokenGroup*>(inDarkGroup_)->setMembers(inDarkMembers);
  QVariantMap keycapMembers;
  for (auto kind = keycaps_.begin(); kind != keycaps_.end(); ++kind) {
    TokenGroup* object = groupObject(keycapObjects_, kind.key());
    object->setMembers(kind.value().toMap());
    keycapMembers.insert(kind.key(), QVariant::fromValue<QObject*>(object));
  }
  static_cast<TokenGroup*>(keycapsGroup_)->setMembers(keycapMembers);
}

// Light needs three things at once: no pin, a service that still exists and its light preference.
// Anything else is drawn dark.
ColorScheme VornTokens::scheme() const {
  ColorScheme drawnIn;
  drawnIn.appearance = !pinnedDark_ && appearance_ && appearance_->colorScheme() == platform::DesktopColorScheme::light
                           ? Appearance::light
                           : Appearance::dark;
  drawnIn.contrast = increasedContrast() ? ColorContrast::increased : ColorContrast::standard;
  return drawnIn;
}

void VornTokens::useDisplayAccessibility(platform::DisplayAccessibility* accessibility) {
  sharedAccessibility() = accessibility;
}

void VornTokens::useDesktopAppearance(platform::DesktopAppearance* appearance) { sharedAppearance() = appearance; }

// The pin is left on the engine itself because create() receives little more than the engine. It
// must be set before the engine creates its tokens, as it is read only then.
void VornTokens::drawInDarkAppearance(QQmlEngine& engine) { engine.setProperty(pinnedDarkProperty, true); }

void VornTokens::useDataFolders(const QStringList& folders) { sharedDataFolders() = folders; }

// Read at each use, unlike the services. The font and the artwork still keep what they found with
// the folders of their first call.
QStringList VornTokens::dataFolders() { return sharedDataFolders(); }

// An engine without the property counts as not pinned, since an unset property converts to false;
// so does a null engine. The object gets no parent, because the QML engine takes over what a
// singleton's create function returns.
VornTokens* VornTokens::create(QQmlEngine* engine, QJSEngine*) {
  return new VornTokens(engine && engine->property(pinnedDarkProperty).toBool(), nullptr);
}

// The stops are plain colours that are not resolved against scheme(), so a gradient is the same in
// light and dark.
QVariantMap VornTokens::gradient() const {
  return {{QStringLiteral("indigo"), gradientMap(VornDesign::Gradient::indigo())},
          {QStringLiteral("hudPreview"), gradientMap(VornDesign::Gradient::hudPreview())}};
}

QVariantMap VornTokens::typography() const {
  // The desktop's interface font and its fixed-width font, at sizes in device-independent pixels
  // (the unit of every metric here), so that text keeps its size against the layout.
  const QFont interfaceFont = QGuiApplication::font();
  const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  QVariantMap styles;
  for (const auto& named : VornDesign::Typography::textStyles) {
    // Only the monospaced design takes the fixed-width font; every other design gets the interface
    // font.
    QFont font = named.style.design == VornDesign::Typography::Design::monospaced ? fixedFont : interfaceFont;
    // A pixel size is a whole number, so a fraction is cut off: 12.5 becomes 12. Setting it also
    // replaces the point size the desktop's font may carry.
    font.setPixelSize(static_cast<int>(named.style.size));
    font.setWeight(toQFontWeight(named.style.effectiveWeight()));
    styles.insert(QString::fromLatin1(named.name), font);
  }
  return styles;
}

// Five colours for levels 0 to 4, in order, so that the index in the list is the level.
QVariantList VornTokens::heat() const {
  QVariantList colors;
  for (int level = 0; level <= 4; ++level) colors.append(heatColor(level));
  return colors;
}

// Label colours in the same order as heat(), so that one index finds a level's colour and the
// label to put on it.
QVariantList VornTokens::heatLabels() const {
  QVariantList colors;
  for (int level = 0; level <= 4; ++level)
    colors.append(toQColor(VornDesign::Insights::heatLabelColor(level).resolved(scheme())));
  return colors;
}

QColor VornTokens::upcomingDayLabel() const {
  return toQColor(VornDesign::Insights::upcomingDayLabelColor().resolved(scheme()));
}

double VornTokens::upcomingWellOpacity() const { return VornDesign::Insights::upcomingWellOpacity; }

// As long as the design's own list, so that an index here is also a position for rankColor().
QVariantList VornTokens::rank() const {
  QVariantList colors;
  for (std::size_t position = 0; position < VornDesign::Insights::rank.size(); ++position)
    colors.append(rankColor(static_cast<int>(position)));
  return colors;
}

QStringList VornTokens::colorTokenNames() const {
  QStringList names;
  for (const auto& token : VornDesign::colorTokens()) names.append(token.fullName());
  return names;
}

QString VornTokens::displayFamily() const {
  // The family is registered with the system before the first text asks for it.
  DisplayFont::registered(dataFolders());
  // The name is returned even when the registration failed; urbanistRegistered() tells whether the
  // font is really there.
  return QString::fromLatin1(VornDesign::Typography::displayFamily);
}

bool VornTokens::urbanistRegistered() const { return DisplayFont::registered(dataFolders()); }

// False as well when no service was given or when it has been destroyed since.
bool VornTokens::increasedContrast() const { return accessibility_ && accessibility_->increasedContrast(); }

bool VornTokens::reduceMotion() const { return accessibility_ && accessibility_->reduceMotion(); }

double VornTokens::keycapEdgeWidth() const {
  return VornKeycapStyle::edgeWidth(increasedContrast() ? ColorContrast::increased : ColorContrast::standard);
}

// Whole milliseconds from a length in seconds. The choice depends on the same flag as
// controlEasing(), and the two must stay in step, because each length belongs to its own curve.
int VornTokens::controlDuration() const {
  return static_cast<int>(1000 * (reduceMotion() ? VornMotion::reducedControlDuration : VornMotion::controlResponse));
}

QEasingCurve VornTokens::controlEasing() const {
  // With reduced motion the plain ease-out replaces the spring.
  if (reduceMotion()) return easeOut();
  QEasingCurve spring;
  // A custom curve is a bare function pointer that QEasingCurve calls with the progress, so
  // springProgress can carry no state of its own.
  spring.setCustomType(&VornMotion::springProgress);
  return spring;
}

int VornTokens::glideDuration() const {
  return static_cast<int>(1000 * (reduceMotion() ? VornMotion::reducedGlideDuration : VornMotion::glideResponse));
}

QEasingCurve VornTokens::easeOut() const {
  // The standard ease-out: a cubic Bézier from (0, 0) through (0, 0) and (0.58, 1) to (1, 1).
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

// Reads the colours last resolved, splitting the name at its first dot: "Semantic.name" looks for
// the member "name" in the group "Semantic". The group must have its capital letter. A name
// without a dot gives transparent.
QColor VornTokens::color(const QString& fullName) const {
  const int dot = fullName.indexOf(QLatin1Char('.'));
  if (dot < 0) return Qt::transparent;
  // An unknown group yields an empty map and an unknown member an invalid value, so both end as
  // transparent on the next line.
  const QVariant value = groups_.value(fullName.left(dot)).toMap().value(fullName.mid(dot + 1));
  return value.isValid() ? value.value<QColor>() : QColor(Qt::transparent);
}

// Resolved at each call, so a binding has to be evaluated again to follow a change of scheme.
QColor VornTokens::heatColor(int level) const {
  return toQColor(VornDesign::Insights::heatColor(level).resolved(scheme()));
}

QColor VornTokens::rankColor(int position) const {
  // A negative position is raised to 0 before the cast, since as an unsigned number -1 would turn
  // into a huge index. The rank colours do not depend on the scheme.
  return toQColor(VornDesign::Insights::rankColor(static_cast<std::size_t>(std::max(position, 0))));
}

// Also answers for disabled keycaps, which the keycaps map leaves out. An unknown kind is
// transparent, so it draws nothing.
QColor VornTokens::keycapFace(const QString& kind, bool pressed, bool enabled) const {
  const auto parsed = keycapKind(kind);
  if (!parsed) return Qt::transparent;
  return toQColor(VornKeycapStyle::face(*parsed, pressed, enabled).resolved(scheme()));
}

QColor VornTokens::readableInk(const QColor& hue, const QColor& ground) const {
  const auto vorn = [](const QColor& color) {
    return VornColor::rgb(color.redF(), color.greenF(), color.blueF(), color.alphaF());
  };
  // Called without a minimum, so the default one of ContrastRatio applies; readableMark() passes
  // its own.
  return toQColor(ContrastRatio::readableInk(vorn(hue), vorn(ground)));
}

// Differs from readableInk() only in the contrast asked for: the minimum for things that are not
// text.
QColor VornTokens::readableMark(const QColor& hue, const QColor& ground) const {
  const auto vorn = [](const QColor& color) {
    return VornColor::rgb(color.redF(), color.greenF(), color.blueF(), color.alphaF());
  };
  return toQColor(ContrastRatio::readableInk(vorn(hue), vorn(ground), ContrastRatio::nonTextMinimum));
}

QColor VornTokens::keycapEdge(const QString& kind) const {
  const auto parsed = keycapKind(kind);
  if (!parsed) return Qt::transparent;
  const ColorScheme drawnIn = scheme();
  // The edge takes appearance and contrast as arguments and comes back as a finished colour,
  // whereas a face is resolved afterwards.
  return toQColor(VornKeycapStyle::edge(*parsed, drawnIn.appearance, drawnIn.contrast));
}

QColor VornTokens::keycapCaptionInk(const QString& kind, bool pressed, const QColor& hue) const {
  const auto parsed = keycapKind(kind);
  // The caller's colour is returned unchanged, so that a caption of unknown kind still shows,
  // while its face and edge would be transparent.
  if (!parsed) return hue;
  const VornColor ink = VornKeycapStyle::captionInk(VornColor::rgb(hue.redF(), hue.greenF(), hue.blueF(), hue.alphaF()),
                                                    *parsed, pressed, scheme());
  return toQColor(ink);
}

QString VornTokens::symbolThemeName(const QString& symbol) const { return VornSymbols::themeName(symbol); }

QUrl VornTokens::symbolSource(const QString& symbol) const {
  // A symbol that is not bundled is swapped for the placeholder before the path is built, so an
  // unknown name never gets into the URL.
  const QString bundled = VornSymbols::isBundled(symbol) ? symbol : QString::fromLatin1(VornSymbols::placeholderSymbol);
  return QUrl(QStringLiteral("qrc:/qt/qml/Pellumar/Design/symbols/%1.svg").arg(bundled));
}

// The folders matter at the first call only, while the pixel ratio is applied at each call and may
// differ between screens.
QUrl VornTokens::sidebarArtwork(const QString& rawValue, double devicePixelRatio) const {
  return SidebarArtwork::shared(dataFolders()).imageFor(rawValue, devicePixelRatio);
}

double VornTokens::gradientTileCornerRadius(double size) const { return VornGeometry::gradientTileCornerRadius(size); }
double VornTokens::gradientTileSymbolSide(double size) const { return VornGeometry::gradientTileSymbolSide(size); }
double VornTokens::iconChipCornerRadius(double size) const { return VornGeometry::iconChipCornerRadius(size); }
double VornTokens::iconChipSymbolSize(double size) const { return VornGeometry::iconChipSymbolSize(size); }

double VornTokens::progressClamped(double value) const { return ProgressReading::clamped(value); }
QString VornTokens::progressShown(double value) const { return ProgressReading::shownText(value); }
QString VornTokens::progressSpoken(double value) const { return ProgressReading::spokenText(value); }

double VornTokens::pickerListHeight(int optionCount, int maxVisibleOptions) const {
  // When there is no scrolled height to give, the answer is -1, which a caller must test for
  // before using it as a height.
  return MenuPickerMetrics::scrolledListHeight(optionCount, maxVisibleOptions).value_or(-1);
}

}  // namespace pellumar::design
