/* The public header compiles as C11 on its own, with its layout assertions. */
#include "lintor/qa_plugin.h"

/* Hosts test the interface version in the preprocessor. */
#if !defined(LINTOR_QA_INTERFACE_VERSION) || LINTOR_QA_INTERFACE_VERSION < 1
#error "LINTOR_QA_INTERFACE_VERSION is missing"
#endif

size_t LintorHeaderCheckSize(void) {
    return sizeof(TDeclareInfoBlock) + sizeof(TQAResultInfo);
}
