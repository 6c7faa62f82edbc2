// Enums of the TolvanerConfigLib type library.
#pragma once

#include <cstdint>

namespace store {

// {07818C4B-A5E2-11D4-8C0F-00A0C9050948}
enum ConfiguratorViewType : std::int32_t {
    // GetView and BeginTransaction take these as plain integers, so the numbers must stay fixed;
    // 0, which asks for every item, has no enumerator.
    Configurator_VirtualInstrument = 1,
    Configurator_InstrumentDriver = 2,
    Configurator_LogicalName = 3,
    Configurator_Hardware = 4,
    Configurator_DefaultSetup = 5,
    Configurator_ClassDriver = 6,
    // IviConfig::GetSections uses the same 7 for the VISA view sections.
    Configurator_VISAResource = 7,
};
inline constexpr const char* kConfiguratorViewTypeId = "{07818C4B-A5E2-11D4-8C0F-00A0C9050948}";

// {F0386A33-A811-44C8-B95A-46EFD5D1F5B4}; an error's number is 0x80040200 + the code.
enum ConfiguratorErrorCode : std::int32_t {
    Configurator_NoError = 0,
    Configurator_UnexpectedError = 1,
    Configurator_FailedToReadError = 2,
    Configurator_FailedToWriteError = 3,
    Configurator_UnknownDisplayModeError = 4,
    Configurator_CannotDisplayError = 5,
    // Gives 0x80040206, raised by RemoveSection when another key still names the item and removal
    // is not forced.
    Configurator_CannotRemoveItemError = 6,
    // 0x80040200 + 7 = 0x80040207, raised when a new or changed name is in use.
    Configurator_ItemNameExistsError = 7,
};
inline constexpr const char* kConfiguratorErrorCodeId = "{F0386A33-A811-44C8-B95A-46EFD5D1F5B4}";

// {07818C25-A5E2-11D4-8C0F-00A0C9050948}; only pre-order and children are walked.
enum IteratorTraversalOrders : std::int32_t {
    ITERATOR_TRAVERSAL_PREORDER = 0,
    ITERATOR_TRAVERSAL_POSTORDER = 1,
    ITERATOR_TRAVERSAL_INORDER = 2,
    ITERATOR_TRAVERSAL_BREADTH_FIRST = 3,
    ITERATOR_TRAVERSAL_DEPTH_FIRST = 4,
    // 0x80000000 exceeds the int32 maximum, so without the cast this initializer would be a
    // narrowing error; the stored value is negative, -2147483648.
    ITERATOR_TRAVERSAL_CHILDREN = static_cast<std::int32_t>(0x80000000u),
};
inline constexpr const char* kIteratorTraversalOrdersId = "{07818C25-A5E2-11D4-8C0F-00A0C9050948}";

}  // namespace store
