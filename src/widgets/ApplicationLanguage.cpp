/*
 * Switches Qt's own texts and the application font to the language chosen in the state, and can be
 * called again whenever that choice changes.
 */
#include "widgets/ApplicationLanguage.h"

#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcLanguage, "tarvelo.language", QtWarningMsg)

const QString kQtCatalogue = QStringLiteral("qtbase_ja");

// The one translator of Qt's own texts, owned by the application object.
QPointer<QTranslator>& qtTranslator()
{
    // A QPointer turns null when the application object deletes the translator, so no stale
    // address is left here.
    static QPointer<QTranslator> translator;
    return translator;
}

void applyQtTranslation(bool japanese)
{
    QPointer<QTranslator>& translator = qtTranslator();
    // The earlier translator goes first, so repeated calls never stack two, and leaving Japanese
    // ends with none.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator.data();
    }
    if (!japanese) return;
    translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(kQtCatalogue, folder)) {
        // The program works on without it; only Qt's own buttons stay English.
        qCWarning(lcLanguage).noquote() << "Qt's Japanese translation" << kQtCatalogue << "is missing in" << folder;
        // It was never installed, so deleting is enough; the pointer is null again for the next
        // call.
        delete translator.data();
        return;
    }
    QCoreApplication::installTranslator(translator);
}

}  // namespace

void ApplyApplicationLanguage(const ApplicationState& state)
{
    applyQtTranslation(JapaneseTextsChosen(state));
    QApplication::setFont(LanguageFont(state, QApplication::font()));
}

}  // namespace tarvelo
