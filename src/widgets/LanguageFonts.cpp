#include "widgets/LanguageFonts.h"

#include "common/ApplicationState.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tarvelo {
namespace {

const QString kFace = QStringLiteral("MS PGothic");

// Faces that stand in for "MS PGothic", best first: IPA P Gothic is metric compatible with it.
const QStringList kSubstitutes{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                               QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                               QStringLiteral("TakaoPGothic")};

// The point size of the rule; none when the size stays as it is.
std::optional<int> pointSizeFor(const ApplicationState& state)
{
    if (state.SystemLanguageName == QLatin1String("Chinese")) {
        if (state.LanguageNumber == 0) return 10;
        if (state.LanguageNumber == 1) return 9;
        return std::nullopt;
    }
    return 9;
}

QFont withRule(QFont font, std::optional<int> pointSize)
{
    if (pointSize) font.setPointSize(*pointSize);
    font.setFamily(kFace);
    return font;
}

void applyTo(QWidget* widget, std::optional<int> pointSize)
{
    widget->setFont(withRule(widget->font(), pointSize));
}

}  // namespace

QFont LanguageFont(const ApplicationState& state, const QFont& base)
{
    return withRule(base, pointSizeFor(state));
}

void ApplyLanguageFonts(const ApplicationState& state, QWidget* window)
{
    if (!window) return;
    const auto pointSize = pointSizeFor(state);
    // The window itself too, so controls that it creates later start from the same font. Windows of
    // their own among the children (dialogs, menu popups) are not controls of this window.
    applyTo(window, pointSize);
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->window() == window) applyTo(child, pointSize);
}

void RegisterFontSubstitutions()
{
    QFont::insertSubstitutions(kFace, kSubstitutes);
}

}  // namespace tarvelo
