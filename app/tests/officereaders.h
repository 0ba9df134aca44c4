#pragma once
// Reads written Word and Excel files back with independent readers
// (python-docx and openpyxl), as an office user's program would.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt texts in GoogleTest expectations.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace officereaders {

// Runs a Python snippet that prints a JSON list of strings (null for none)
// about the file at path. A failing reader gives one entry "<failed: ...>".
inline QStringList readWithPython(const QString& script, const QString& path)
{
    QProcess python;
    // Debian's interpreter, which has the readers, even when another comes first on PATH.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return {QStringLiteral("<failed: %1>").arg(QString::fromUtf8(python.readAllStandardError()))};
    QStringList values;
    for (const QJsonValue& v : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        values << (v.isNull() ? QStringLiteral("<none>") : v.toString());
    return values;
}

// Each paragraph's text, as python-docx reads it.
inline QStringList docxParagraphs(const QString& path)
{
    return readWithPython(QStringLiteral("import docx, json, sys\n"
                                         "d = docx.Document(sys.argv[1])\n"
                                         "print(json.dumps([p.text for p in d.paragraphs]))\n"),
                          path);
}

// The sheet names, then column A of the sheet "Sheet1" from row 1 to its last
// row, as openpyxl reads them; an empty cell reads "<none>".
inline QStringList xlsxSheetsAndColumnA(const QString& path)
{
    return readWithPython(QStringLiteral("import openpyxl, json, sys\n"
                                         "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                         "ws = wb['Sheet1']\n"
                                         "col = [ws.cell(row=r, column=1).value for r in range(1, ws.max_row + 1)]\n"
                                         "if ws.max_row == 1 and ws.max_column == 1 and col == [None]: col = []\n"
                                         "print(json.dumps(wb.sheetnames + ['|'] + col))\n"),
                          path);
}

}  // namespace officereaders
