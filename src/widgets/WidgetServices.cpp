/*
 * Turns the program's own message and file requests into Qt dialogs, and their results back into
 * the program's types. A message request is mapped to buttons and an icon, shown modally and
 * answered from the button clicked. Open boxes are kept in a list so that the end of the session
 * can close them; from then on further requests are answered with Cancel at once. A file request
 * has its paired filter string rewritten as Qt name filters before the dialog runs, and yields one
 * path or nothing.
 */
#include "widgets/WidgetServices.h"

#include "widgets/WindowTitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>

namespace tarvelo {
namespace {

QMessageBox::StandardButtons standardButtons(MsgButtons buttons)
{
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only by a value outside the enumerators above; the box then still has a button.
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

MsgAnswer fromButton(int button)
{
    switch (button) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Retry:
            return MsgAnswer::Retry;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            return MsgAnswer::Ok;
    }
}

// Gives each pattern in lower and upper case, separated by spaces: "*.CSV" becomes "*.csv *.CSV".
// A pattern without letters, such as "*.1", is listed once, and a mixed-case ending such as ".Csv"
// is not covered.
QString casePatterns(const QString& patterns)
{
    QStringList out;
    for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("*.*")) {
            out << QStringLiteral("*");
            continue;
        }
        for (const QString& variant : {p.toLower(), p.toUpper()})
            if (!out.contains(variant)) out << variant;
    }
    return out.join(u' ');
}

}  // namespace

MsgAnswer WidgetMessageService::answer(const MessageRequest& request)
{
    if (m_ending) return MsgAnswer::Cancel;
    QMessageBox box(boxIcon(request.icon), request.title, request.text, standardButtons(request.buttons),
                    QApplication::activeWindow());
    // Qt would make No the answer of Escape and of the close box; a question about data must not
    // take a dismissed box for "let them go". A hidden Cancel takes those two instead.
    if (request.buttons == MsgButtons::YesNo) {
        QPushButton* dismissed = box.addButton(QMessageBox::Cancel);
        dismissed->hide();
        box.setEscapeButton(dismissed);
    }
    // A message box sizes itself to its text alone; a short text would cut the title.
    OfferOnlyTheCloseBox(box);
    KeepTitleWhole(box);
    // The box lives on the stack, so its entry must be gone before this method returns. While exec
    // runs, its event loop may bring up another box, which is why this is a list.
    m_open.append(&box);
    box.exec();
    m_open.removeAll(&box);
    // A box the end of the session closed has no answer, whatever button closing it would press.
    QAbstractButton* clicked = box.clickedButton();
    if (m_ending || !clicked) return MsgAnswer::Cancel;
    return fromButton(box.standardButton(clicked));
}

void WidgetMessageService::endSession()
{
    m_ending = true;
    // done only ends each box's event loop. The entries are removed later, when control is back in
    // answer, so the list does not change during this loop.
    for (const QPointer<QMessageBox>& box : m_open)
        if (box) box->done(0);
}

QStringList QtNameFilters(const QString& pairedFilter)
{
    const QStringList parts = pairedFilter.split(u'|');
    QStringList filters;
    // Takes description and patterns in pairs. A closing "|" leaves one empty part without a
    // partner, which the condition i + 1 < size skips: 5 parts give the pairs at 0 and 2.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype paren = description.lastIndexOf(u'(');
        if (paren > 0) description = description.left(paren).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, casePatterns(parts[i + 1]));
    }
    return filters;
}

std::optional<QString> WidgetFileDialogService::choose(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.initialFolder);
    const bool saving = request.mode == FileDialogRequest::Mode::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.selectedFilter >= 1 && request.selectedFilter <= filters.size()) {
        const QString selected = filters[request.selectedFilter - 1];
        dialog.selectNameFilter(selected);
        // A name typed without an extension gets the one of the chosen filter, as users expect.
        const QStringList patterns = request.filter.split(u'|').value(2 * request.selectedFilter - 1).split(u';');
        // Filter 2 has its patterns at part 2 * 2 - 1 = 3; "*.CSV" there gives the suffix "csv". A
        // filter with several patterns sets none, as no single ending would be right.
        if (saving && patterns.size() == 1 && patterns[0].startsWith(QLatin1String("*.")) &&
            patterns[0] != QLatin1String("*.*"))
            dialog.setDefaultSuffix(patterns[0].mid(2).toLower());
    }
    QList<QUrl> sidebar = dialog.sidebarUrls();
    for (const QString& place : request.places) {
        const QUrl url = QUrl::fromLocalFile(place);
        if (!place.isEmpty() && QFileInfo(place).isDir() && !sidebar.contains(url)) sidebar << url;
    }
    dialog.setSidebarUrls(sidebar);
    if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace tarvelo
