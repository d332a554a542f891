// The framework's classes the window descriptions may name.
#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/description.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/filectrl.h"

// Registers the twenty-five classes listed, each by its type through RegisterComponentClass, so
// that window descriptions may create them by name. The non-visual TTimer and TImageList are
// registered alongside the visible controls. Another class that descriptions should create can be
// added with one more line here.
void RegisterStandardClasses() {
    RegisterComponentClass<TLabel>();
    RegisterComponentClass<TEdit>();
    RegisterComponentClass<TMaskEdit>();
    RegisterComponentClass<TCheckBox>();
    RegisterComponentClass<TRadioButton>();
    RegisterComponentClass<TButton>();
    RegisterComponentClass<TGroupBox>();
    RegisterComponentClass<TMemo>();
    RegisterComponentClass<TComboBox>();
    RegisterComponentClass<TListBox>();
    RegisterComponentClass<TPanel>();
    RegisterComponentClass<TBevel>();
    RegisterComponentClass<TImage>();
    RegisterComponentClass<TTimer>();
    RegisterComponentClass<TRadioGroup>();
    RegisterComponentClass<TBitBtn>();
    RegisterComponentClass<TSpeedButton>();
    RegisterComponentClass<TPageControl>();
    RegisterComponentClass<TTabSheet>();
    RegisterComponentClass<TDateTimePicker>();
    RegisterComponentClass<TProgressBar>();
    RegisterComponentClass<TAnimate>();
    RegisterComponentClass<TImageList>();
    RegisterComponentClass<TDirectoryListBox>();
    RegisterComponentClass<TDriveComboBox>();
}
