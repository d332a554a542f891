// Holds a window description against its form's list of components and
// handlers while the unit is compiled (platform/vcl/describednames.h does the
// work). Included once, inside the unit's unnamed namespace, after the
// constexpr kDescription and with KV_FORM_LIST naming the list's header.

constexpr BoundName kBoundNames[] = {
#define KV_CONTROL(Class, Name) {#Class, #Name},
#define KV_HANDLER(Name, ...) {nullptr, #Name},
#include KV_FORM_LIST
};
static_assert(DescriptionAgrees<DescriptionMismatch(kDescription, kBoundNames)>::value);

#undef KV_FORM_LIST
