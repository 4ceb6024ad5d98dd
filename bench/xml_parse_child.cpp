// The tree parse of one file in a process of its own, for bench_xml_parse: it reads the file into
// a tree and frees it again, as `xmllint --noout` does with libxml2's tree, so that the two peak
// memories compare. Linked with only what parsing needs.
#include "Toolbelt/TGXMLElement.h"

#include <QString>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    return TGXMLDocument::documentWithContentsOfFile(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
