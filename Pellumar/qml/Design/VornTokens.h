#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlPropertyMap>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "pellumar/core/design/VornColor.h"
#include "pellumar/platform/desktop/DesktopAppearance.h"
#include "pellumar/platform/desktop/DisplayAccessibility.h"

class QQmlEngine;
class QJSEngine;

namespace pellumar::design {

// The design system's one door for the screens: the colour tokens as drawn in the appearance the
// desktop prefers and with its contrast setting (VornTokens.semantic.textSecondary), the twelve
// text styles (VornTokens.typography.caption), the keycap colours, the motion of a control, the
// symbols and page artwork, and the desktop's contrast and motion settings that the controls
// follow. Each engine has its own; an engine pinned to the dark appearance (the overlay's) keeps
// it whatever the desktop prefers.
class VornTokens : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // The colour groups, the keycaps and the text styles are objects whose members a binding reads
  // by name (VornTokens.semantic.textSecondary): each stays the same object, and a change of
  // appearance or contrast updates its members in place. (A map property was converted into a
  // new script object at every read, once per binding of every item a page creates.)
  Q_PROPERTY(QObject* primitive READ primitiveGroup CONSTANT)
  Q_PROPERTY(QObject* semantic READ semanticGroup CONSTANT)
  Q_PROPERTY(QObject* flat READ flatGroup CONSTANT)
  Q_PROPERTY(QObject* component READ componentGroup CONSTANT)
  Q_PROPERTY(QObject* glass READ glassGroup CONSTANT)
  Q_PROPERTY(QObject* insights READ insightsGroup CONSTANT)
  // Per keycap kind ("solid", "muted", "danger"): its "face", "pressedFace" and "edge".
  Q_PROPERTY(QObject* keycaps READ keycapsGroup CONSTANT)
  // Whether the tokens are drawn in the dark appearance.
  Q_PROPERTY(bool dark READ dark NOTIFY colorsChanged)
  // The colour groups as the dark appearance draws them, whatever the desktop prefers, for what
  // shows the always-dark overlay inside another screen (VornTokens.inDark.semantic.textPrimary).
  Q_PROPERTY(QObject* inDark READ inDarkGroup CONSTANT)
  Q_PROPERTY(QVariantMap gradient READ gradient CONSTANT)
  Q_PROPERTY(QObject* typography READ typographyGroup CONSTANT)
  // The heat cells' shades by level, 0 (the well) to 4, and their labels' colours, as drawn here:
  // read as VornTokens.heat[level], so that a cell follows a change of appearance.
  Q_PROPERTY(QVariantList heat READ heat NOTIFY colorsChanged)
  Q_PROPERTY(QVariantList heatLabels READ heatLabels NOTIFY colorsChanged)
  // A day still to come: the number's colour, and the opacity of its faded well.
  Q_PROPERTY(QColor upcomingDayLabel READ upcomingDayLabel NOTIFY colorsChanged)
  Q_PROPERTY(double upcomingWellOpacity READ upcomingWellOpacity CONSTANT)
  // The ten colours of a ranked list's rows, in order (VornTokens.rank[position % 10]).
  Q_PROPERTY(QVariantList rank READ rank NOTIFY colorsChanged)
  Q_PROPERTY(QStringList colorTokenNames READ colorTokenNames CONSTANT)
  Q_PROPERTY(QString displayFamily READ displayFamily CONSTANT)
  Q_PROPERTY(bool urbanistRegistered READ urbanistRegistered CONSTANT)

  Q_PROPERTY(bool increasedContrast READ increasedContrast NOTIFY increasedContrastChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
  // There is no reduce-transparency setting here: increased contrast makes every surface opaque.
  Q_PROPERTY(bool surfacesOpaque READ increasedContrast NOTIFY increasedContrastChanged)
  Q_PROPERTY(double keycapEdgeWidth READ keycapEdgeWidth NOTIFY increasedContrastChanged)
  // The control animation: milliseconds and curve of a press, focus or switch change, and of the
  // tab strip's and progress bar's glide.
  Q_PROPERTY(int controlDuration READ controlDuration NOTIFY reduceMotionChanged)
  Q_PROPERTY(QEasingCurve controlEasing READ controlEasing NOTIFY reduceMotionChanged)
  Q_PROPERTY(int glideDuration READ glideDuration NOTIFY reduceMotionChanged)
  Q_PROPERTY(QEasingCurve easeOut READ easeOut CONSTANT)

 public:
  // No default argument: Qt 6.4 builds a default-constructible singleton with its constructor and
  // never calls create(), so an engine pinned to the dark appearance would follow the desktop.
  explicit VornTokens(QObject* parent);

  // The settings every engine's singleton follows; set by the composition root before the first
  // screen loads. Without one, standard contrast and full motion.
  static void useDisplayAccessibility(platform::DisplayAccessibility* accessibility);
  // The desktop's light or dark preference every engine's singleton follows; set by the
  // composition root before the first screen loads. Without one, or with no preference, the
  // dark appearance.
  static void useDesktopAppearance(platform::DesktopAppearance* appearance);
  // Draws the screens of `engine` in the dark appearance whatever the desktop prefers. Call
  // before the engine loads anything that reads the tokens.
  static void drawInDarkAppearance(QQmlEngine& engine);
  // The appearance and contrast the tokens of an engine are resolved for.
  ColorScheme scheme() const;
  // Where the application's data lies (the installed folder, then the build tree's), for the
  // display font and the page artwork. Read once, at their first use.
  static void useDataFolders(const QStringList& folders);
  static QStringList dataFolders();

  static VornTokens* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  // The members as maps, for C++ readers.
  QVariantMap keycaps() const { return keycaps_; }
  QVariantMap inDark() const { return inDark_; }
  bool dark() const { return scheme().appearance == Appearance::dark; }
  QVariantMap primitive() const { return groups_.value(QStringLiteral("Primitive")).toMap(); }
  QVariantMap semantic() const { return groups_.value(QStringLiteral("Semantic")).toMap(); }
  QVariantMap flat() const { return groups_.value(QStringLiteral("Flat")).toMap(); }
  QVariantMap component() const { return groups_.value(QStringLiteral("Component")).toMap(); }
  QVariantMap glass() const { return groups_.value(QStringLiteral("Glass")).toMap(); }
  QVariantMap insights() const { return groups_.value(QStringLiteral("Insights")).toMap(); }
  QVariantMap gradient() const;
  QVariantMap typography() const;

  QObject* primitiveGroup() const { return group(QStringLiteral("Primitive")); }
  QObject* semanticGroup() const { return group(QStringLiteral("Semantic")); }
  QObject* flatGroup() const { return group(QStringLiteral("Flat")); }
  QObject* componentGroup() const { return group(QStringLiteral("Component")); }
  QObject* glassGroup() const { return group(QStringLiteral("Glass")); }
  QObject* insightsGroup() const { return group(QStringLiteral("Insights")); }
  QObject* keycapsGroup() const { return keycapsGroup_; }
  QObject* inDarkGroup() const { return inDarkGroup_; }
  QObject* typographyGroup() const { return typographyGroup_; }
  QVariantList heat() const;
  QVariantList heatLabels() const;
  QColor upcomingDayLabel() const;
  double upcomingWellOpacity() const;
  QVariantList rank() const;
  QStringList colorTokenNames() const;
  QString displayFamily() const;
  bool urbanistRegistered() const;

  bool increasedContrast() const;
  bool reduceMotion() const;
  double keycapEdgeWidth() const;
  int controlDuration() const;
  QEasingCurve controlEasing() const;
  int glideDuration() const;
  QEasingCurve easeOut() const;

  // A token by its full name ("Semantic.accent"); transparent for an unknown name.
  Q_INVOKABLE QColor color(const QString& fullName) const;
  // One colour of the lists above, for a caller outside a binding.
  Q_INVOKABLE QColor heatColor(int level) const;
  Q_INVOKABLE QColor rankColor(int position) const;
  // Keycap of kind "solid", "muted" or "danger".
  Q_INVOKABLE QColor keycapFace(const QString& kind, bool pressed, bool enabled) const;
  Q_INVOKABLE QColor keycapEdge(const QString& kind) const;
  // A caption in `hue` on a keycap of `kind` in a group's row, made readable on its face.
  Q_INVOKABLE QColor keycapCaptionInk(const QString& kind, bool pressed, const QColor& hue) const;
  // A page's hue as text on `ground` (opaque), deepened or lightened just enough to read at 4.5:1.
  Q_INVOKABLE QColor readableInk(const QColor& hue, const QColor& ground) const;
  // A hue as a mark that carries meaning (a meter's fill) on `ground` (opaque), made to stand out
  // 3:1 in the same way.
  Q_INVOKABLE QColor readableMark(const QColor& hue, const QColor& ground) const;
  // The freedesktop icon name of a symbol, and its bundled drawing.
  Q_INVOKABLE QString symbolThemeName(const QString& symbol) const;
  Q_INVOKABLE QUrl symbolSource(const QString& symbol) const;
  // The artwork of a page icon (raw value) for a screen of `devicePixelRatio`; empty when the
  // icon has none, or the raw value names no icon.
  Q_INVOKABLE QUrl sidebarArtwork(const QString& rawValue, double devicePixelRatio) const;
  // Geometry the pieces derive from their size.
  Q_INVOKABLE double gradientTileCornerRadius(double size) const;
  Q_INVOKABLE double gradientTileSymbolSide(double size) const;
  Q_INVOKABLE double iconChipCornerRadius(double size) const;
  Q_INVOKABLE double iconChipSymbolSize(double size) const;
  // What a progress bar shows and reads out for `value`.
  Q_INVOKABLE double progressClamped(double value) const;
  Q_INVOKABLE QString progressShown(double value) const;
  Q_INVOKABLE QString progressSpoken(double value) const;
  // The menu picker's scrolled list height; -1 when `maxVisibleOptions` is absent (below -1000).
  Q_INVOKABLE double pickerListHeight(int optionCount, int maxVisibleOptions) const;

 signals:
  void increasedContrastChanged();
  void reduceMotionChanged();
  void colorsChanged();

 private:
  explicit VornTokens(bool pinnedDark, QObject* parent);
  void resolveColors();
  // The group object of a colour group ("Semantic"); none for an unknown name.
  QObject* group(const QString& name) const { return groupObjects_.value(name); }

  bool pinnedDark_ = false;
  QVariantMap groups_;
  QVariantMap keycaps_;
  QVariantMap inDark_;
  // Owned by this object, as children.
  QHash<QString, QQmlPropertyMap*> groupObjects_;
  QHash<QString, QQmlPropertyMap*> inDarkObjects_;
  QHash<QString, QQmlPropertyMap*> keycapObjects_;
  QQmlPropertyMap* keycapsGroup_ = nullptr;
  QQmlPropertyMap* inDarkGroup_ = nullptr;
  QQmlPropertyMap* typographyGroup_ = nullptr;
  QPointer<platform::DisplayAccessibility> accessibility_;
  QPointer<platform::DesktopAppearance> appearance_;
};

}  // namespace pellumar::design
