/*
 * Looks up whether the HTML Help class is registered in the Windows registry, and builds full-text
 * query records with their starting values.
 */
#include "panel/modHelp.h"

#include "store/RegistryHelpers.h"
#include "store/cRegistry.h"

namespace panel {

bool HtmlHelpInstalled() {
    store::cRegistry registry;
    registry.ClassKey(store::HKEY_CLASSES_ROOT);
    registry.SectionKey(std::string("CLSID\\") + help::kHtmlHelpClassId);
    // The presence of the key alone decides; no help object is created.
    return registry.KeyExists();
}

help::HH_FTS_QUERY NewFtsQuery() {
    help::HH_FTS_QUERY query;
    query.cbStruct = 32;
    query.fUniCodeStrings = false;
    query.pszSearchQuery.clear();
    query.iProximity = -1;
    query.fStemmedSearch = false;
    query.fTitleOnly = false;
    query.fExecute = false;
    query.pszWindow.clear();
    return query;
}

}  // namespace panel
