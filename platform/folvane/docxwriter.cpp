// A Word document of plain paragraphs: one paragraph a line of the text, on
// A4 pages, in a WordprocessingML package that Word, LibreOffice and
// python-docx open.
#include "folvane.h"

#include <zip.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "logger.h"
#include "xmltext.h"

namespace folvane {

// The package's parts, in the order they are stored: name and content.
using DocxParts = std::vector<std::pair<std::string, std::string>>;

// The parts of a document holding text (UTF-8, lines split at line feeds; a
// carriage return before one, and one final line feed, make no paragraph).
DocxParts docxParts(const std::string& text);

// The body's paragraphs alone, as word/document.xml holds them.
std::string documentBody(const std::string& text);

// Writes the parts as a zip package at path, replacing any file there only
// once the whole package is written. False, with the reason logged, on failure.
bool writePackage(const std::string& path, const DocxParts& parts);

namespace {

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kWordNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char kRelsNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
const char kOfficeRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string contentTypes()
{
    return std::string(kXmlHead) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
           "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
           "vnd.openxmlformats-package.core-properties+xml\"/>"
           "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
           "</Types>";
}

std::string relationship(const char* id, const std::string& type, const char* target)
{
    return std::string("<Relationship Id=\"") + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

std::string packageRels()
{
    return std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelsNs + "\">" +
           relationship("rId1", std::string(kOfficeRel) + "officeDocument", "word/document.xml") +
           relationship("rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                        "docProps/core.xml") +
           relationship("rId3", std::string(kOfficeRel) + "extended-properties", "docProps/app.xml") +
           "</Relationships>";
}

std::string documentRels()
{
    return std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelsNs + "\">" +
           relationship("rId1", std::string(kOfficeRel) + "styles", "styles.xml") + "</Relationships>";
}

// Arial for Latin text and SimSun for Chinese, 11 points; both have stand-ins
// wherever the document is opened.
std::string styles()
{
    return std::string(kXmlHead) + "<w:styles xmlns:w=\"" + kWordNs + "\">" +
           "<w:docDefaults><w:rPrDefault><w:rPr>"
           "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"SimSun\" w:cs=\"Arial\"/>"
           "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>"
           "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/></w:rPr></w:rPrDefault>"
           "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"276\" w:lineRule=\"auto\"/></w:pPr>"
           "</w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
           "<w:qFormat/></w:style></w:styles>";
}

std::string utcNow()
{
    char stamp[32] = "1970-01-01T00:00:00Z";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return stamp;
}

std::string coreProperties()
{
    const std::string now = utcNow();
    return std::string(kXmlHead) +
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dc:creator>Tavrenix</dc:creator>"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
           now +
           "</dcterms:created>"
           "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" +
           now +
           "</dcterms:modified>"
           "</cp:coreProperties>";
}

std::string appProperties()
{
    return std::string(kXmlHead) +
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>Tavrenix</Application></Properties>";
}

// One paragraph; tabs become tab runs.
std::string paragraph(const std::string& line)
{
    if (line.empty())
        return "<w:p/>";
    std::string p = "<w:p><w:r>";
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        const std::string piece = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
        if (!piece.empty())
            p += "<w:t xml:space=\"preserve\">" + xmltext::escaped(piece) + "</w:t>";
        if (tab == std::string::npos)
            break;
        p += "<w:tab/>";
        from = tab + 1;
    }
    return p + "</w:r></w:p>";
}

std::string document(const std::string& text)
{
    return std::string(kXmlHead) + "<w:document xmlns:w=\"" + kWordNs + "\"><w:body>" + documentBody(text) +
           "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
           "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" "
           "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
}

}  // namespace

std::string documentBody(const std::string& text)
{
    std::string body;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        body += paragraph(line);
        from = end + 1;
    }
    return body.empty() ? paragraph(std::string()) : body;
}

DocxParts docxParts(const std::string& text)
{
    return {{"[Content_Types].xml", contentTypes()}, {"_rels/.rels", packageRels()},
            {"word/document.xml", document(text)},   {"word/_rels/document.xml.rels", documentRels()},
            {"word/styles.xml", styles()},           {"docProps/core.xml", coreProperties()},
            {"docProps/app.xml", appProperties()}};
}

bool writePackage(const std::string& path, const DocxParts& parts)
{
    int error = 0;
    // libzip writes into a temporary file beside the target and renames it
    // over the target when closing, so a failure leaves any old file as it was.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        LOGW("Word file \"%s\" not written: %s", path.c_str(), zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return false;
    }
    for (const auto& part : parts) {
        zip_source_t* source = zip_source_buffer(archive, part.second.data(), part.second.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, part.first.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            LOGW("Word file \"%s\" not written: %s", path.c_str(), zip_strerror(archive));
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(archive) != 0) {
        LOGW("Word file \"%s\" not written: %s", path.c_str(), zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace folvane

// ---- The layer's interface ----
// The page layout layer: a Word file of the page's recognised text, one
// paragraph a line. The page image is not placed in the document: the
// recognised text is what the user edits.
char* fnGetPageInfo(char* imagePath, char* text, char* docxPath)
{
    (void)imagePath;
    if (!docxPath || !*docxPath)
        return nullptr;
    const std::string body = text ? text : "";
    return folvane::writePackage(docxPath, folvane::docxParts(body)) ? docxPath : nullptr;
}
