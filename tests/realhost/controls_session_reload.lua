-- ardour7-lua script: loads a saved session of controls_session_run.lua, lets
-- it run and prints the plug-in's controls and the region as "@@ key value"
-- for controls.py.
--
-- Environment: REALHOST_SESSION_DIR, REALHOST_LINKREAD, REALHOST_BLOCK_SIZE,
-- REALHOST_SNAPSHOT (the snapshot to load), REALHOST_SLACK (factor for every
-- wait).
-- Shared helpers and environment: REALHOST_LUA_COMMON (session_common.lua).

dofile(assert(os.getenv("REALHOST_LUA_COMMON")))

local s, proc = load_plugin_session(assert(os.getenv("REALHOST_SNAPSHOT")))
if not s then return end
obs("name", proc:to_insert():plugin(0):name())

seconds(1)
-- The n-th control, as Ardour counts them: 0 to 4 the five controls.
report_values("reloaded", function(n) return ARDOUR.LuaAPI.get_processor_param(proc, n, true) end)
read_region("region.reloaded", 300)
close_session()
obs("done", 1)
