# The layers of the native code: each folder of src/ is one layer and one library, lowest first.
# HOURLOOM_LAYER_<folder> names the folders it may include, and its library links exactly those.
# src/CMakeLists.txt builds from this list and cmake/check_layers.cmake checks every quoted
# include of src/ and tools/ against it, so an edge is allowed here or nowhere.
#
# A folder may only name folders listed before it, so the folders cannot include each other in
# a cycle.

set(HOURLOOM_LAYERS base platform db ipc masterdata timesheet app assets bridge shell)

set(HOURLOOM_LAYER_base)                                         # result, text, log, identity
set(HOURLOOM_LAYER_platform base)                                # folders, files, processes, updates
set(HOURLOOM_LAYER_db base platform)                             # connection, statements, schema
set(HOURLOOM_LAYER_ipc base)                                     # request, reply, arguments, JSON
set(HOURLOOM_LAYER_masterdata base platform db ipc)              # employees, grades, foods, projects
set(HOURLOOM_LAYER_timesheet base platform db ipc)               # timesheets and reports
set(HOURLOOM_LAYER_app base platform db ipc masterdata timesheet) # start-up, settings, command table
set(HOURLOOM_LAYER_assets base)                                  # the page's embedded files
set(HOURLOOM_LAYER_bridge base platform ipc)                     # the shell's GTK-free half
set(HOURLOOM_LAYER_shell base platform db ipc app assets bridge) # the GTK window

# Types a folder names by forward declaration alone, besides those of the folders it includes:
# never included and never linked, so no edge of the build. The protocol's CommandContext carries
# the state and the shell handle that the shell gives every command, without knowing either.
set(HOURLOOM_DECLARES_ipc db app) # CommandContext: db::DbState, app::ShellHandle

# The command host in tools/ sits where the shell does.
set(HOURLOOM_LAYER_tools base platform db ipc app assets bridge)
