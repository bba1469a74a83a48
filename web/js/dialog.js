// A confirmation dialog: one question, "Confirm" or "Cancel" (Escape cancels).

export class ConfirmDialog {
  constructor(el) {
    this.el = el;
    this.text = el.querySelector('#confirm-text');
    this.ok = el.querySelector('#confirm-ok');
    this.cancel = el.querySelector('#confirm-cancel');
    this.action = null;
    this.ok.addEventListener('click', () => {
      const a = this.action;
      this.close();
      if (a) a();
    });
    this.cancel.addEventListener('click', () => this.close());
    el.addEventListener('cancel', () => { this.action = null; });
  }

  ask(question, action) {
    this.text.textContent = question;
    this.action = action;
    this.el.showModal();
    this.cancel.focus();
  }

  close() {
    this.action = null;
    if (this.el.open) this.el.close();
  }
}
