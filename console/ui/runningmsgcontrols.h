// The components and handlers of the test mail's wait window, each named once: runningmsg.h
// declares a member for every row, runningmsg.cpp binds every row to the window description of
// runningmsg_form.cpp, and the build fails when the description and these rows differ. Included
// with KV_CONTROL(Class, Name) and KV_HANDLER(Name, Parameters...) defined as the includer needs
// them; the list undefines both at its end.

KV_CONTROL(TAnimate, Animate1)
KV_CONTROL(TLabel, LabelKVRunning)

#undef KV_CONTROL
#undef KV_HANDLER
