#include "xkb/XkbQtKeys.h"

#include <QChar>
#include <QString>
#include <Qt>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace pellumar::platform::xkb {

namespace {

struct NamedKey {
  xkb_keysym_t symbol;
  Qt::Key key;
};

// The keys a text editor acts on that carry no character of their own (or one Qt does not use as
// their key: Return and Tab give control characters).
constexpr NamedKey namedKeys[] = {
    {XKB_KEY_Escape, Qt::Key_Escape},       {XKB_KEY_Tab, Qt::Key_Tab},
    {XKB_KEY_ISO_Left_Tab, Qt::Key_Backtab}, {XKB_KEY_BackSpace, Qt::Key_Backspace},
    {XKB_KEY_Return, Qt::Key_Return},       {XKB_KEY_KP_Enter, Qt::Key_Enter},
    {XKB_KEY_Insert, Qt::Key_Insert},       {XKB_KEY_Delete, Qt::Key_Delete},
    {XKB_KEY_KP_Delete, Qt::Key_Delete},    {XKB_KEY_Pause, Qt::Key_Pause},
    {XKB_KEY_Print, Qt::Key_Print},         {XKB_KEY_Home, Qt::Key_Home},
    {XKB_KEY_KP_Home, Qt::Key_Home},        {XKB_KEY_End, Qt::Key_End},
    {XKB_KEY_KP_End, Qt::Key_End},          {XKB_KEY_Left, Qt::Key_Left},
    {XKB_KEY_KP_Left, Qt::Key_Left},        {XKB_KEY_Up, Qt::Key_Up},
    {XKB_KEY_KP_Up, Qt::Key_Up},            {XKB_KEY_Right, Qt::Key_Right},
    {XKB_KEY_KP_Right, Qt::Key_Right},      {XKB_KEY_Down, Qt::Key_Down},
    {XKB_KEY_KP_Down, Qt::Key_Down},        {XKB_KEY_Page_Up, Qt::Key_PageUp},
    {XKB_KEY_KP_Page_Up, Qt::Key_PageUp},   {XKB_KEY_Page_Down, Qt::Key_PageDown},
    {XKB_KEY_KP_Page_Down, Qt::Key_PageDown}, {XKB_KEY_Shift_L, Qt::Key_Shift},
    {XKB_KEY_Shift_R, Qt::Key_Shift},       {XKB_KEY_Control_L, Qt::Key_Control},
    {XKB_KEY_Control_R, Qt::Key_Control},   {XKB_KEY_Alt_L, Qt::Key_Alt},
    {XKB_KEY_Alt_R, Qt::Key_Alt},           {XKB_KEY_ISO_Level3_Shift, Qt::Key_AltGr},
    {XKB_KEY_Super_L, Qt::Key_Meta},        {XKB_KEY_Super_R, Qt::Key_Meta},
    {XKB_KEY_Meta_L, Qt::Key_Meta},         {XKB_KEY_Meta_R, Qt::Key_Meta},
    {XKB_KEY_Caps_Lock, Qt::Key_CapsLock},  {XKB_KEY_Num_Lock, Qt::Key_NumLock},
    {XKB_KEY_Scroll_Lock, Qt::Key_ScrollLock}, {XKB_KEY_Menu, Qt::Key_Menu},
};

}  // namespace

int qtKeyOf(xkb_keysym_t symbol) {
  for (const NamedKey& named : namedKeys) {
    if (named.symbol == symbol) return named.key;
  }
  if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F35) return Qt::Key_F1 + int(symbol - XKB_KEY_F1);
  const char32_t scalar = xkb_keysym_to_utf32(symbol);
  // No character (a key Qt has no name for), or a control character, which is no key's own.
  if (scalar < 0x20 || scalar == 0x7f) return 0;
  const QString text = QString::fromUcs4(&scalar, 1).toUpper();
  return text.size() == 1 ? int(text.at(0).unicode()) : int(scalar);
}

}  // namespace pellumar::platform::xkb
