// Whether a turn runs, and the one turn waiting behind it. Zone zoom and the
// zoom refuse to start while a turn runs.
export const turnState = {
  /** From the moment a turn passed its checks until its animation has ended. */
  animating: false,
  /** 0, or the direction (+1, −1) of the one turn waiting; a newer request overwrites it. */
  pendingTurn: 0,
};

export const isTurning = () => turnState.animating;
