#include "shell/ApplicationLook.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace {

// Qt ships two widget styles on every platform; the looks differ by the palette on top.
//
// | Id      | Look                         | Style   | Window   | Base     | Highlight / its text |
// |---------|------------------------------|---------|----------|----------|----------------------|
// | 205     | Windows 2000                 | Windows | #d4d0c8  | #ffffff  | #0a246a / white      |
// | 206     | Office XP                    | Fusion  | #f7f6f2  | #ffffff  | #b6bdd2 / black      |
// | 207     | Windows XP                   | Fusion  | #ece9d8  | #ffffff  | #316ac5 / white      |
// | 208     | Office 2003                  | Fusion  | #c3daf9  | #ffffff  | #ffd38d / black      |
// | 209     | Visual Studio 2005 (default) | Fusion  | the style's own palette                    |
// | 210     | Visual Studio 2008           | Fusion  | #e9ecee  | #ffffff  | #3399ff / white      |
// | 211-214 | Office 2007, current style   | as 215                                             |
// | 215     | Office 2007 blue             | Fusion  | #bfdbff  | #ffffff  | #ffe28d / black      |
// | 216     | Office 2007 black            | Fusion  | #535353  | #3a3a3a  | #ffc35a / black      |
// | 217     | Office 2007 silver           | Fusion  | #d0d4dd  | #ffffff  | #ffe28d / black      |
// | 218     | Office 2007 aqua             | Fusion  | #b9d1e5  | #ffffff  | #ffe28d / black      |
// | 219     | Windows 7                    | Fusion  | #f0f0f0  | #ffffff  | #cce8ff / black      |
struct Look {
    int id;
    const char* menuText;
    const char* style;
    // Empty: the style's own palette.
    const char* window;
    const char* base;
    const char* highlight;
    const char* highlightedText;
    bool dark;
};

constexpr Look kLooks[] = {
    {205, "Windows &2000", "windows", "#d4d0c8", "#ffffff", "#0a246a", "#ffffff", false},
    {206, "Office &XP", "fusion", "#f7f6f2", "#ffffff", "#b6bdd2", "#000000", false},
    {207, "&Windows XP", "fusion", "#ece9d8", "#ffffff", "#316ac5", "#ffffff", false},
    {208, "Office 200&3", "fusion", "#c3daf9", "#ffffff", "#ffd38d", "#000000", false},
    {209, "Visual Studio 200&5", "fusion", "", "", "", "", false},
    {210, "Visual Studio 200&8", "fusion", "#e9ecee", "#ffffff", "#3399ff", "#ffffff", false},
    {215, "Stil '&Blau'", "fusion", "#bfdbff", "#ffffff", "#ffe28d", "#000000", false},
    {216, "Stil 'S&chwarz'", "fusion", "#535353", "#3a3a3a", "#ffc35a", "#000000", true},
    {217, "Stil '&Silber'", "fusion", "#d0d4dd", "#ffffff", "#ffe28d", "#000000", false},
    {218, "Stil '&Aqua'", "fusion", "#b9d1e5", "#ffffff", "#ffe28d", "#000000", false},
    {219, "Win&dows 7", "fusion", "#f0f0f0", "#ffffff", "#cce8ff", "#000000", false},
};

const Look& Find(int id)
{
    const int menuId = CApplicationLook::MenuCommand(id);
    for (const Look& look : kLooks) {
        if (look.id == menuId)
            return look;
    }
    return Find(CApplicationLook::Default);
}

std::unique_ptr<QStyle> MakeStyle(const Look& look)
{
    return std::unique_ptr<QStyle>(QStyleFactory::create(QString::fromLatin1(look.style)));
}

}

QList<int> CApplicationLook::MenuCommands()
{
    QList<int> ids;
    for (const Look& look : kLooks)
        ids.append(look.id);
    return ids;
}

int CApplicationLook::MenuCommand(int id)
{
    id = Normalize(id);
    // The four ids without an entry of their own show the blue Office 2007 style, its usual one.
    return id >= 211 && id <= 214 ? 215 : id;
}

QString CApplicationLook::MenuText(int id)
{
    return IsValid(id) && MenuCommand(id) == id ? QString::fromUtf8(Find(id).menuText) : QString();
}

QString CApplicationLook::StyleName(int id)
{
    return QString::fromLatin1(Find(id).style);
}

QPalette CApplicationLook::Palette(int id)
{
    const Look& look = Find(id);
    const std::unique_ptr<QStyle> style = MakeStyle(look);
    QPalette palette = style ? style->standardPalette() : QPalette();
    if (*look.window == '\0')
        return palette;
    const QColor window(QLatin1String(look.window));
    const QColor base(QLatin1String(look.base));
    const QColor text = look.dark ? QColor(Qt::white) : QColor(Qt::black);
    // The two-colour constructor derives light, dark, mid and shadow from the button colour.
    palette = QPalette(text, window, window.lighter(130), window.darker(160), window.darker(120), text, QColor(Qt::white), base,
                       window);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::AlternateBase, look.dark ? base.lighter(120) : window.lighter(108));
    palette.setColor(QPalette::Highlight, QColor(QLatin1String(look.highlight)));
    palette.setColor(QPalette::HighlightedText, QColor(QLatin1String(look.highlightedText)));
    palette.setColor(QPalette::ToolTipBase, look.dark ? base : QColor(0xff, 0xff, 0xe1));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, look.dark ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Link, look.dark ? QColor(0x8a, 0xb4, 0xf8) : QColor(0x00, 0x33, 0x99));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, look.dark ? QColor(0x90, 0x90, 0x90) : QColor(0x80, 0x80, 0x80));
    return palette;
}

bool CApplicationLook::Apply(int id)
{
    const Look& look = Find(id);
    std::unique_ptr<QStyle> style = MakeStyle(look);
    if (!style)
        return false;
    const QPalette palette = Palette(id);
    // The application takes the style over.
    QApplication::setStyle(style.release());
    QApplication::setPalette(palette);
    return true;
}
