/*
 * Renders a PDF's first page to an image by running pdftoppm.
 */
#include "PdfPage.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace tarvelo::test {

QImage PdfPage(const QString& pdf)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {"-r", "72", "-png", "-singlefile", pdf, pdf});
    EXPECT_TRUE(pdftoppm.waitForFinished(30000)) << "pdftoppm (poppler-utils) is needed to look at the page";
    EXPECT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
    // With -singlefile, pdftoppm adds just ".png" to the given root, without a page number.
    return QImage(pdf + QStringLiteral(".png"));
}

}  // namespace tarvelo::test
