// The public header compiles as C++ on its own, with its size assertions.
#include "lintor/qa_plugin.h"

size_t LintorHeaderCheckSizeCxx() {
    return sizeof(TDeclareInfoBlock) + sizeof(TQAResultInfo);
}
