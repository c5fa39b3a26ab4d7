#pragma once

// The toolkit's types that the toolkit side's headers name, declared exactly as GTK+ 2 declares
// them, so that those headers need no GTK header and a file that includes them (the program's
// window unit) compiles without the toolkit's include folders. A source that includes both this
// and gtk.h only compiles while the two agree.
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _GtkTextView GtkTextView;
typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GdkDrawable GdkWindow;
typedef struct _GdkRectangle GdkRectangle;
