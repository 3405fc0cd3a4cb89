// The tests' hand inside GNOME Shell, on the session bus under the shell's
// own name: what a person does to the shell that no public interface
// offers (the shell's Eval is closed outside its unsafe mode).
//
//     org.example.Particules.Tests.ActivateWorkspace(index)
//         shows the workspace of that index (0: the first), as the
//         workspace switcher does; an error when there is none
const { Gio } = imports.gi;

const kInterface = `<node>
  <interface name="org.example.Particules.Tests">
    <method name="ActivateWorkspace">
      <arg type="i" direction="in" name="index"/>
    </method>
  </interface>
</node>`;

class Extension {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(kInterface, this);
        this._exported.export(Gio.DBus.session, '/org/example/Particules/Tests');
    }

    disable() {
        this._exported.unexport();
        this._exported = null;
    }

    ActivateWorkspace(index) {
        const workspace = global.workspace_manager.get_workspace_by_index(index);
        if (workspace === null)
            throw new Error(`no workspace of index ${index}`);
        workspace.activate(global.get_current_time());
    }
}

function init() {
    return new Extension();
}
