/** Shown until the screens know what to show. */
export function LoadingView() {
  return (
    <div className="popshell">
      <div className="poppanel" role="status">
        <p className="muted">Loading Zorvanto</p>
      </div>
    </div>
  );
}
