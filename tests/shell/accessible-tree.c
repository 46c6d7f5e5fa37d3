// Prints what the accessibility bus knows of the running programs: one line per accessible
// object, depth-first, as  depth TAB role TAB name TAB text TAB x,y,width,height TAB states
// (screen coordinates; states among showing, focused, selected, checked). With an argument, only
// the program of that name. The shell tests read the shipped program's page and dialogs with it.
#include <atspi/atspi.h>
#include <stdio.h>
#include <string.h>

enum { kMaxDepth = 64, kMaxText = 400 };

// Tabs and line breaks would split a line; they are spaces here.
static void print_field(const char* text) {
  for (const char* c = text ? text : ""; *c; c++) putchar(*c == '\t' || *c == '\n' || *c == '\r' ? ' ' : *c);
}

static void print_text(AtspiAccessible* object) {
  AtspiText* text = atspi_accessible_get_text_iface(object);
  if (!text) return;
  gint count = atspi_text_get_character_count(text, NULL);
  gchar* value = atspi_text_get_text(text, 0, count < kMaxText ? count : kMaxText, NULL);
  print_field(value);
  g_free(value);
  g_object_unref(text);
}

static void print_extents(AtspiAccessible* object) {
  AtspiComponent* component = atspi_accessible_get_component_iface(object);
  AtspiRect* r = component ? atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, NULL) : NULL;
  if (r) printf("%d,%d,%d,%d", r->x, r->y, r->width, r->height);
  g_free(r);
  if (component) g_object_unref(component);
}

static void print_states(AtspiAccessible* object) {
  static const struct {
    AtspiStateType state;
    const char* name;
  } named[] = {
      {ATSPI_STATE_SHOWING, "showing"},
      {ATSPI_STATE_FOCUSED, "focused"},
      {ATSPI_STATE_SELECTED, "selected"},
      {ATSPI_STATE_CHECKED, "checked"},
  };
  AtspiStateSet* set = atspi_accessible_get_state_set(object);
  const char* separator = "";
  for (size_t i = 0; set && i < sizeof named / sizeof named[0]; i++) {
    if (!atspi_state_set_contains(set, named[i].state)) continue;
    printf("%s%s", separator, named[i].name);
    separator = ",";
  }
  if (set) g_object_unref(set);
}

static void walk(AtspiAccessible* object, int depth) {
  gchar* role = atspi_accessible_get_role_name(object, NULL);
  gchar* name = atspi_accessible_get_name(object, NULL);
  printf("%d\t", depth);
  print_field(role);
  putchar('\t');
  print_field(name);
  putchar('\t');
  print_text(object);
  putchar('\t');
  print_extents(object);
  putchar('\t');
  print_states(object);
  putchar('\n');
  g_free(role);
  g_free(name);
  if (depth >= kMaxDepth) return;
  gint children = atspi_accessible_get_child_count(object, NULL);
  for (gint i = 0; i < children; i++) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, NULL);
    if (!child) continue;
    walk(child, depth + 1);
    g_object_unref(child);
  }
}

int main(int argc, char** argv) {
  if (atspi_init() < 0) {
    fprintf(stderr, "accessible-tree: no accessibility bus\n");
    return 2;
  }
  AtspiAccessible* desktop = atspi_get_desktop(0);
  gint programs = atspi_accessible_get_child_count(desktop, NULL);
  for (gint i = 0; i < programs; i++) {
    AtspiAccessible* program = atspi_accessible_get_child_at_index(desktop, i, NULL);
    if (!program) continue;
    gchar* name = atspi_accessible_get_name(program, NULL);
    if (argc < 2 || (name && strcmp(name, argv[1]) == 0)) walk(program, 0);
    g_free(name);
    g_object_unref(program);
  }
  fflush(stdout);
  return 0;
}
