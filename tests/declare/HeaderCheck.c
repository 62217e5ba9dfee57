/* The public header compiles as C11 on its own, with its size assertions. */
#include "lintor/qa_plugin.h"

size_t LintorHeaderCheckSize(void) {
    return sizeof(TDeclareInfoBlock) + sizeof(TQAResultInfo);
}
