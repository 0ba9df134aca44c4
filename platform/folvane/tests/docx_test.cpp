// Word files from recognised text: one paragraph a line, markup and
// characters XML cannot hold never break the file, a replaced file is whole,
// and a place that cannot be written gives no file and a null result.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "folvane.h"
#include "officereaders.h"

namespace {

char* writeDocx(const QString& path, const std::string& text)
{
    QByteArray out = QFile::encodeName(path);
    QByteArray image("page.jpg");
    std::string body = text;
    return fnGetPageInfo(image.data(), &body[0], out.data());
}

}  // namespace

TEST(FolvaneDocx, ParagraphsReadBackAsWritten)
{
    struct Case {
        const char* name;
        std::string text;
        QStringList paragraphs;
    };
    const Case cases[] = {
        {"lines and blank lines", "First line\n\nThird line\n", {"First line", "", "Third line"}},
        {"markup is text", "a < b && c > \"d\" 'e' </w:t>", {"a < b && c > \"d\" 'e' </w:t>"}},
        {"forbidden characters dropped",
         "bell\x07 start\x01x\x1b\xef\xbf\xbe"
         "end",
         {"bell startxend"}},
        {"invalid UTF-8 dropped", "caf\xc3\xa9 \xff\xfe ok", {"caf\u00e9  ok"}},
        {"carriage returns", "one\r\ntwo\r\n", {"one", "two"}},
        {"tabs", "name\tvalue", {"name\tvalue"}},
        {"chinese",
         "\xe6\x96\x87\xe6\xa1\xa3\xe6\x89\xab\xe6\x8f\x8f\n\xe7\xac\xac\xe4\xba\x8c\xe8\xa1\x8c",
         {QString::fromUtf8("文档扫描"), QString::fromUtf8("第二行")}},
        {"empty text", "", {""}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".docx");
        ASSERT_NE(writeDocx(path, c.text), nullptr);
        EXPECT_EQ(officereaders::docxParagraphs(path), c.paragraphs);
    }
}

TEST(FolvaneDocx, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scan.docx");
    ASSERT_NE(writeDocx(path, "old page\nwith two lines"), nullptr);
    ASSERT_NE(writeDocx(path, "new page"), nullptr);
    EXPECT_EQ(officereaders::docxParagraphs(path), QStringList{"new page"});
}

TEST(FolvaneDocx, UnwritablePlaceGivesNullAndNoFile)
{
    QTemporaryDir dir;
    // A folder that is a file cannot hold anything, whoever runs the test.
    const QString notAFolder = dir.filePath("plain.txt");
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(writeDocx(notAFolder + "/scan.docx", "text"), nullptr);
    EXPECT_EQ(writeDocx(dir.filePath("missing/scan.docx"), "text"), nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/scan.docx")));
    EXPECT_EQ(fnGetPageInfo(nullptr, nullptr, nullptr), nullptr);
}
