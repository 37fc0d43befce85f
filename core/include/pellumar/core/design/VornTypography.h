#pragma once

#include <optional>

// The application's twelve text styles: the desktop's interface font (its fixed-width font for
// `mono`) at fixed sizes, which follow no text-size setting. A point here is a device-independent
// pixel, the unit every metric of the design system is given in.
namespace pellumar::VornDesign::Typography {

enum class Weight { regular, medium, semibold, bold };
enum class Design { standard, monospaced };

struct TextStyle {
  double size;
  // Absent: the font is asked for without a weight, which gives its regular face.
  std::optional<Weight> weight;
  Design design = Design::standard;

  constexpr Weight effectiveWeight() const { return weight.value_or(Weight::regular); }
};

inline constexpr TextStyle pageTitle{21, Weight::semibold};
inline constexpr TextStyle sectionTitle{17, Weight::semibold};
inline constexpr TextStyle body{14, std::nullopt};
inline constexpr TextStyle bodyStrong{14, Weight::semibold};
inline constexpr TextStyle caption{12, std::nullopt};
inline constexpr TextStyle captionStrong{12, Weight::semibold};
inline constexpr TextStyle button{14, Weight::medium};
inline constexpr TextStyle mono{12, std::nullopt, Design::monospaced};
inline constexpr TextStyle eyebrow{11, Weight::semibold};
inline constexpr TextStyle badge{11, Weight::medium};
inline constexpr TextStyle navRow{14, Weight::regular};
inline constexpr TextStyle navRowSelected{14, Weight::semibold};

struct NamedTextStyle {
  const char* name;
  TextStyle style;
};

// The twelve styles under their names, in the order above.
inline constexpr NamedTextStyle textStyles[] = {
    {"pageTitle", pageTitle}, {"sectionTitle", sectionTitle}, {"body", body},
    {"bodyStrong", bodyStrong}, {"caption", caption}, {"captionStrong", captionStrong},
    {"button", button}, {"mono", mono}, {"eyebrow", eyebrow},
    {"badge", badge}, {"navRow", navRow}, {"navRowSelected", navRowSelected},
};

// The display face of the first-run titles, registered from "Fonts/Urbanist.ttf".
inline constexpr const char* displayFamily = "Urbanist";
inline constexpr const char* displayFontFile = "Fonts/Urbanist.ttf";

}  // namespace pellumar::VornDesign::Typography
